/*
 * Walks the record once with one index: each pass reads one quoted field, then wants either the
 * end or a comma and another quoted field, so an empty record, a bare field or a trailing comma
 * gives nothing.
 */
#include "tests/fakes/CsvRecord.h"

std::optional<QList<QByteArray>> splitQuotedCsvRecord(const QByteArray &record)
{
    QList<QByteArray> fields;
    qsizetype i = 0;
    while (true) {
        if (i >= record.size() || record[i] != '"')
            return std::nullopt;
        ++i;
        QByteArray field;
        while (true) {
            if (i >= record.size())
                return std::nullopt;
            if (record[i] == '"') {
                // A doubled quote stays inside the field: the bytes "a""b" yield a"b, while a
                // single quote closes it.
                if (i + 1 < record.size() && record[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            field += record[i++];
        }
        fields.append(field);
        if (i == record.size())
            return fields;
        if (record[i] != ',')
            return std::nullopt;
        ++i;
    }
}
