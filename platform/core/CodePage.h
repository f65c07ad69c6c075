#pragma once

#include <QByteArray>
#include <QString>

// Text in a named character set through iconv ("WINDOWS-1250", "ISO-8859-2", "UTF-8", ...).
// A character the target cannot hold becomes its closest look-alike (Romanian "ș" and "ş" stand
// for each other, an accented letter for its plain one), or "?" when there is none. The bytes do
// not depend on the process's locale.
QByteArray encodeText(const QString &text, const QString &charset);
// Bytes read in a named character set; an unknown set raises AppError, bytes invalid in it
// become U+FFFD.
QString decodeText(const QByteArray &bytes, const QString &charset);
