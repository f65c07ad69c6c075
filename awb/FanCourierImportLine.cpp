/*
 * Builds FanCourier's CSV import text: each field converted to the code page, its quotes doubled
 * and wrapped, and placed after a header line of 29 commas.
 */
#include "awb/FanCourierImportLine.h"

#include "platform/core/CodePage.h"

QString fanCourierCsvField(const QString &value, const QString &codePage)
{
    QString quoted = textInCodePage(value, codePage);
    // For example, ab"c becomes "ab""c".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QStringList fanCourierImportLines(const QStringList &fields, const QString &codePage)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted.append(fanCourierCsvField(field, codePage));
    return {QString(29, u','), quoted.join(u',')};
}
