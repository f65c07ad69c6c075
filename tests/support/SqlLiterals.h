#pragma once

#include <QDate>
#include <QString>

// Literals for fixture SQL: a text in single quotes with quotes doubled, a date as ISO text.
QString sqlText(const QString &text);
QString sqlDate(const QDate &date);
