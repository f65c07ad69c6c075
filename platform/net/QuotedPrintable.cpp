/*
 * Encodes bytes as quoted-printable by passing each byte, or its "=XX" escape, through put(),
 * which tracks the output column and adds a soft line break before a piece would run past column
 * 75. A CR LF pair in the input is copied as a hard break and resets the column to zero.
 */
#include "platform/net/QuotedPrintable.h"

namespace
{
    constexpr int maxLine = 76;

    void put(QByteArray &out, int &column, const QByteArray &piece)
    {
        // keep room for the soft break's "="
        if (column + piece.size() > maxLine - 1) {
            out += "=\r\n";
            column = 0;
        }
        out += piece;
        column += int(piece.size());
    }
}

QByteArray quotedPrintable(const QByteArray &bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    int column = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += "\r\n";
            column = 0;
            ++i;
            continue;
        }
        // A blank or tab is escaped when it is the last input byte or stands before any CR, even a
        // lone CR.
        const bool atLineEnd = i + 1 == bytes.size() || bytes[i + 1] == '\r';
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !atLineEnd);
        if (literal)
            put(out, column, QByteArray(1, char(c)));
        else
            put(out, column, QByteArray{"=", 1} + hex[c >> 4] + hex[c & 15]);
    }
    return out;
}
