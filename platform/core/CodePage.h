#pragma once

#include <QByteArray>
#include <QString>

// What a text written in a code page holds in place of a character the code page lacks.
enum class Unmappable
{
    // The closest look-alike (Romanian "ș" and "ş" stand for each other, an accented letter
    // for its plain one, a typographic quote for the plain one), or "?" when there is none.
    LookAlike,
    // An HTML numeric character reference ("&#x201C;"): a page still shows the character,
    // and no look-alike "<", "&" or quote changes its markup.
    HtmlReference,
};

// Text in a named character set through iconv ("WINDOWS-1250", "ISO-8859-2", "UTF-8", ...).
// The bytes do not depend on the process's locale. An unknown set raises AppError.
QByteArray encodeText(const QString &text, const QString &charset, Unmappable unmappable = Unmappable::LookAlike);
// The text as encodeText(text, charset) writes it, read back: each character the set lacks
// already replaced by its look-alike. Encoding it gives the same bytes as encoding the text,
// so a format quoted on this text stays quoted in the file.
QString textInCodePage(const QString &text, const QString &charset);
// Bytes read in a named character set; an unknown set raises AppError, bytes invalid in it
// become U+FFFD.
QString decodeText(const QByteArray &bytes, const QString &charset);

// Whether the set writes every ASCII character as its own single byte and every other
// character without any byte below 0x80, so that a format built of ASCII signs (the commas and
// quotes of a CSV line, HTML markup) keeps them whatever the text: true for WINDOWS-1250,
// ISO-8859-2 or UTF-8; false for UTF-16, UTF-7, ISO-2022-JP or EBCDIC. An unknown set raises
// AppError.
bool keepsAsciiApart(const QString &charset);
