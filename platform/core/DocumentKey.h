#pragma once

#include <optional>

#include <QDate>
#include <QList>
#include <QString>

// The key of one delivery document: date, type and number.
struct DocumentKey
{
    QDate dataDoc;
    QString tipDoc;
    QString nrDoc;

    bool operator==(const DocumentKey &other) const = default;
};

// The keys as the compact JSON array the register functions take:
// [{"dataDoc":"YYYY-MM-DD","tipDoc":"...","nrDoc":"..."},...], "[]" for none.
// The date is ISO whatever the locale (empty for an invalid date); inside the texts only a
// double quote, backslash, slash, backspace, tab, line feed, form feed and carriage return are
// escaped, every other character (diacritics included) is written as it is.
QString documentKeyArray(const QList<DocumentKey> &keys);

// Reads an array in the writer's shape back (any JSON escape accepted inside the texts);
// nothing when the text is not such an array.
std::optional<QList<DocumentKey>> readDocumentKeyArray(const QString &text);
