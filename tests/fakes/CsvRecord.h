#pragma once

#include <optional>

#include <QByteArray>
#include <QList>

// Splits one record of a CSV file whose fields are all quoted, as a receiving service reads
// it, byte by byte: each field starts with a double quote and ends with a double quote that
// is not doubled; a doubled one inside stands for one; fields are joined by single commas.
// Nothing when the bytes do not form such a record (a stray quote, a field left open).
std::optional<QList<QByteArray>> splitQuotedCsvRecord(const QByteArray &record);
