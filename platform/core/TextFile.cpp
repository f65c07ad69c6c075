/*
 * Builds the text with CR LF after each line, encodes it in the configured code page and replaces
 * the file through writeWholeFile.
 */
#include "platform/core/TextFile.h"

#include "platform/core/DeploymentSettings.h"
#include "platform/core/WholeFile.h"

void writeTextLines(const QString &filePath, const QStringList &lines, Unmappable unmappable)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    writeWholeFile(filePath, encodeText(text, DeploymentSettings::current().codePage.value(), unmappable));
}
