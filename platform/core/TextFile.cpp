#include "platform/core/TextFile.h"

#include <QSaveFile>

#include "platform/core/AppError.h"
#include "platform/core/DeploymentSettings.h"

void writeTextLines(const QString &filePath, const QStringList &lines, Unmappable unmappable)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    writeBinaryFile(filePath, encodeText(text, DeploymentSettings::current().codePage.value(), unmappable));
}

void writeBinaryFile(const QString &filePath, const QByteArray &bytes)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("Cannot write file %1: %2").arg(filePath, file.errorString()));
}
