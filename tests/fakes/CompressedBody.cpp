#include "tests/fakes/CompressedBody.h"

#include <zlib.h>

#include <QtEndian>

namespace
{
    // `data` deflated in one call with `flush`, in the wrapping `windowBits` says.
    QByteArray deflateAll(const QByteArray &data, int windowBits, int flush)
    {
        z_stream z{};
        if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            qFatal("deflateInit2 failed");
        QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))) + 32, Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        if (deflate(&z, flush) != (flush == Z_FINISH ? Z_STREAM_END : Z_OK) || z.avail_in != 0)
            qFatal("deflate did not take the whole body");
        out.truncate(qsizetype(z.total_out));
        deflateEnd(&z);
        return out;
    }

    // A raw deflate stream of `data` alone, ended by a full flush (`last` false: it then ends
    // on a byte boundary and refers to nothing before it, so such pieces can be joined) or as
    // the stream's final block.
    QByteArray rawDeflatePiece(const QByteArray &data, bool last)
    {
        return deflateAll(data, -MAX_WBITS, last ? Z_FINISH : Z_FULL_FLUSH);
    }

    QByteArray littleEndian32(quint32 value)
    {
        QByteArray bytes(4, Qt::Uninitialized);
        qToLittleEndian(value, bytes.data());
        return bytes;
    }

    // The gzip stream of `head` followed by `repeat` times `piece`, without deflating all
    // of it: the piece is deflated once and its compressed bytes repeated.
    QByteArray gzipOfRepeats(const QByteArray &head, const QByteArray &piece, qint64 repeat)
    {
        const QByteArray compressedPiece = rawDeflatePiece(piece, false);
        QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
        out += rawDeflatePiece(head, false);
        out.reserve(out.size() + compressedPiece.size() * qsizetype(repeat) + 16);
        for (qint64 i = 0; i < repeat; ++i)
            out += compressedPiece;
        out += rawDeflatePiece(QByteArray(), true);
        uLong crc = crc32(0, reinterpret_cast<const Bytef *>(head.constData()), uInt(head.size()));
        const uLong pieceCrc = crc32(0, reinterpret_cast<const Bytef *>(piece.constData()), uInt(piece.size()));
        for (qint64 i = 0; i < repeat; ++i)
            crc = crc32_combine(crc, pieceCrc, z_off_t(piece.size()));
        out += littleEndian32(quint32(crc));
        out += littleEndian32(quint32(head.size() + piece.size() * repeat));  // the size modulo 2^32
        return out;
    }
}

QByteArray poorlyCompressible(const QByteArray &start, qsizetype size)
{
    QByteArray bytes = start;
    quint32 x = 12345;
    while (bytes.size() < size) {
        x = x * 1103515245u + 12345u;  // a linear congruential sequence: the same bytes every run
        bytes += char(x >> 24);
    }
    return bytes;
}

QByteArray compressBody(const QByteArray &body, Compression compression)
{
    const int windowBits = compression == Compression::Gzip ? 16 + MAX_WBITS
        : compression == Compression::ZlibDeflate          ? MAX_WBITS
                                                           : -MAX_WBITS;
    return deflateAll(body, windowBits, Z_FINISH);
}

QByteArray contentEncodingOf(Compression compression)
{
    return compression == Compression::Gzip ? QByteArray("gzip") : QByteArray("deflate");
}

FakeReply compressedReply(FakeReply reply, Compression compression, BodyDamage damage)
{
    QByteArray body = compressBody(reply.body, compression);
    const qsizetype trailer = compression == Compression::Gzip ? 8 : compression == Compression::ZlibDeflate ? 4 : 0;
    switch (damage) {
    case BodyDamage::None:
        break;
    case BodyDamage::CutHalfway:
        body.truncate(body.size() / 2);
        break;
    case BodyDamage::NoTrailer:
        // A raw stream has no check value: its last byte goes, inside the final block.
        body.chop(trailer > 0 ? trailer : 1);
        break;
    case BodyDamage::TrailingBytes:
        body += "trailing bytes";
        break;
    case BodyDamage::Corrupted:
        for (qsizetype i = body.size() / 2; i < body.size(); ++i)
            body[i] = char(~uchar(body[i]));
        break;
    }
    reply.body = body;
    reply.headers.append({QByteArray("Content-Encoding"), contentEncodingOf(compression)});
    return reply;
}

FakeReply endlessStackedReply()
{
    // A gzip header that announces a comment: everything up to a zero byte is comment.
    const QByteArray commentOpened("\x1f\x8b\x08\x10\x00\x00\x00\x00\x00\xff", 10);
    const QByteArray middle = gzipOfRepeats(commentOpened, QByteArray(1024 * 1024, 'a'), 16 * 1024);
    FakeReply reply{200, "application/pdf", compressBody(middle, Compression::Gzip)};
    reply.headers.append({QByteArray("Content-Encoding"), QByteArray("gzip, gzip, gzip")});
    return reply;
}
