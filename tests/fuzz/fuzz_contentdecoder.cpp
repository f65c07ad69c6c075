// The decoder of compressed reply bodies: any bytes under any coding, in pieces of any size,
// never break it nor inflate past its bound; a body compressed whole comes back whole however
// the transport splits it, and is refused as too large by a bound one byte short of it; and
// no part of a compressed stream short of its end counts as a whole body.
#include <algorithm>

#include <QByteArray>

#include "platform/net/ContentDecoder.h"
#include "platform/net/CurlSession.h"
#include "tests/fakes/CompressedBody.h"
#include "tests/fuzz/FuzzCheck.h"

namespace
{
    struct Decoded
    {
        bool fed = true;  // every piece was taken
        bool complete = false;
        bool tooLarge = false;
        QByteArray body;
    };

    Decoded decode(const QByteArray &coding, const QByteArray &sent, qsizetype piece,
                   qint64 maxInflated = CurlSession::defaultMaxBodyBytes)
    {
        Decoded out;
        ContentDecoder decoder(coding, maxInflated, [&out](const char *data, qint64 n) {
            out.body.append(data, qsizetype(n));
            return true;
        });
        for (qsizetype at = 0; at < sent.size() && out.fed; at += piece)
            out.fed = decoder.feed(sent.constData() + at, std::min(piece, sent.size() - at));
        out.complete = decoder.complete();
        out.tooLarge = decoder.tooLarge();
        FUZZ_CHECK(out.fed || !decoder.error().isEmpty() || out.tooLarge);
        FUZZ_CHECK(!out.tooLarge || !out.fed);
        // every decoded byte came out of a stream, and was counted before it went on
        FUZZ_CHECK(out.body.size() <= maxInflated || coding == "identity");
        return out;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t mode = data[0];
    const qsizetype piece = data[1] % 64 + 1;
    const qint64 bounds[] = {CurlSession::defaultMaxBodyBytes, 0, 100, 5000};
    const qint64 bound = bounds[data[1] / 64];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    // The bytes as a server might send them, under each coding.
    static const char *const codings[] = {"gzip", "deflate", "x-gzip", "deflate, gzip", "identity", "br"};
    decode(codings[mode % 6], bytes, piece, bound);

    // The bytes compressed, then split anywhere: the same bytes again, and only at the end.
    const Compression compression = mode / 6 % 3 == 0 ? Compression::Gzip
        : mode / 6 % 3 == 1                          ? Compression::ZlibDeflate
                                                     : Compression::RawDeflate;
    const QByteArray sent = compressBody(bytes, compression);
    const Decoded whole = decode(contentEncodingOf(compression), sent, piece, bytes.size());
    FUZZ_CHECK(whole.fed && whole.complete && whole.body == bytes);
    if (!bytes.isEmpty()) {
        const Decoded over = decode(contentEncodingOf(compression), sent, piece, bytes.size() - 1);
        FUZZ_CHECK(over.tooLarge && bytes.startsWith(over.body));
    }
    const qsizetype cut = qsizetype((size_t(mode) * 7919u + size) % size_t(sent.size()));
    const Decoded part = decode(contentEncodingOf(compression), sent.left(cut), piece);
    FUZZ_CHECK(!part.fed || !part.complete || cut == 0);
    return 0;
}
