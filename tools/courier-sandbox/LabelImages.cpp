/*
 * Builds the bar pattern that both label renderers share, and encodes it, plus a small logo, as
 * RGB PNG images written by hand. barWidths produces widths in units. barCodePng scales them to
 * pixels, paints one row and repeats it. png frames the raw rows into signature, IHDR, IDAT and
 * IEND chunks, and crc32 closes each chunk.
 */
#include "tools/courier-sandbox/LabelContent.h"

#include <QtEndian>

namespace
{
    // The reflected CRC-32 with polynomial 0xEDB88320 that PNG requires, computed bit by bit
    // without a table. Starting with all bits set and inverting at the end are part of that
    // definition.
    quint32 crc32(const QByteArray &data)
    {
        quint32 c = 0xFFFFFFFFu;
        for (const char ch : data) {
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return ~c;
    }

    QByteArray bigEndian(quint32 v)
    {
        QByteArray b(4, '\0');
        qToBigEndian(v, b.data());
        return b;
    }

    QByteArray chunk(const char *type, const QByteArray &data)
    {
        const QByteArray typed = QByteArray(type) + data;
        // The length counts only the data, while the CRC covers type and data, as PNG defines.
        return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
    }

    // rows: width * height pixels, 3 bytes each (RGB).
    QByteArray png(int width, int height, const QByteArray &rgb)
    {
        QByteArray raw;
        for (int y = 0; y < height; ++y)
            raw += '\0' + rgb.mid(qsizetype(y) * width * 3, qsizetype(width) * 3); // filter: none
        QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height));
        // qCompress puts a 4-byte length before the zlib stream; mid(4) strips it because IDAT
        // holds the bare zlib stream.
        header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
        // qCompress gives a zlib stream behind a 4-byte length.
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(raw).mid(4))
               + chunk("IEND", {});
    }
}

QList<int> barWidths(const QString &code)
{
    QList<int> widths{2, 1, 1, 1}; // start mark
    for (const char c : code.toLatin1()) {
        // Takes seven bits per character, high to low, so bit 7 is never drawn. A 1 bit is a
        // 3-unit bar and a 0 bit a 1-unit bar, each followed by a 1-unit gap. '0' (0110000) gives
        // 1,1,3,1,3,1,1,1,1,1,1,1,1,1, which is 18 units.
        for (int bit = 6; bit >= 0; --bit) {
            widths.append(((c >> bit) & 1) ? 3 : 1);
            widths.append(1);
        }
    }
    widths += {1, 1, 2}; // stop mark
    return widths;
}

QByteArray barCodePng(const QString &code)
{
    const QList<int> widths = barWidths(code);
    // Uses 2 pixels per unit and 10 white pixels on each side. A one-character code "0" of 27
    // units is therefore 20 + 54 = 74 pixels wide.
    const int unit = 2, quiet = 10, height = 60;
    int width = 2 * quiet;
    for (int w : widths)
        width += w * unit;
    // Builds one white row, writes the black spans into it, then repeats it for all 60 rows.
    QByteArray row(qsizetype(width) * 3, char(0xFF));
    int x = quiet;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        const int w = widths[i] * unit;
        if (i % 2 == 0)
            row.replace(qsizetype(x) * 3, qsizetype(w) * 3, QByteArray(qsizetype(w) * 3, '\0'));
        x += w;
    }
    return png(width, height, row.repeated(height));
}

QByteArray logoPng()
{
    // A blue badge with a yellow band: enough for a page to show a logo.
    const int width = 120, height = 40;
    QByteArray rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows 16 to 23, inset 8 pixels from each side, form the band.
            const bool band = y >= 16 && y < 24 && x >= 8 && x < width - 8;
            rgb += band ? QByteArray("\xFF\xCC\x00", 3) : QByteArray("\x00\x33\x99", 3);
        }
    return png(width, height, rgb);
}
