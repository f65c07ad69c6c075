#pragma once

#include <QString>
#include <QStringList>

// One field of FanCourier's CSV import line: the value as the code page will hold it, every
// double quote doubled, between double quotes. Quoting the text that is actually written keeps
// a character whose look-alike is a plain double quote (＂ or ‟, or “ ” where the code page
// lacks them) doubled inside its field, so the fields after it keep their places.
QString fanCourierCsvField(const QString &value, const QString &codePage);

// The import file's two lines: 29 commas, then every field quoted, joined by single commas.
QStringList fanCourierImportLines(const QStringList &fields, const QString &codePage);
