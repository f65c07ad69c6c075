#include "tests/fakes/CompressedBody.h"

#include <zlib.h>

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
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("deflateInit2 failed");
    QByteArray out(qsizetype(deflateBound(&z, uLong(body.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
    z.avail_in = uInt(body.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        qFatal("deflate did not finish");
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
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
