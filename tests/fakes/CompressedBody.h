#pragma once

#include <QByteArray>

#include "tests/fakes/FakeHttpServer.h"

// How a fake compresses a body by hand.
enum class Compression {
    Gzip,  // "Content-Encoding: gzip"
    ZlibDeflate,  // "Content-Encoding: deflate" as RFC 9110 means it: zlib-wrapped
    RawDeflate,  // "Content-Encoding: deflate" as some servers send it: the bare stream
};

// What is done to a compressed body before it is sent.
enum class BodyDamage {
    None,
    CutHalfway,  // only the first half of the compressed bytes
    NoTrailer,  // all the compressed data, without the gzip or zlib check value at its end
    TrailingBytes,  // the whole stream, then bytes that belong to none
    Corrupted,  // the second half's bytes inverted
};

// `start` followed by bytes that compress poorly, `size` bytes in all: half of such a body's
// compressed bytes is about half of the body.
QByteArray poorlyCompressible(const QByteArray &start, qsizetype size);

QByteArray compressBody(const QByteArray &body, Compression compression);
// The header value that goes with a compression: "gzip" or "deflate".
QByteArray contentEncodingOf(Compression compression);

// The reply with its body compressed (and damaged) by hand and the matching Content-Encoding
// header; its Content-Length is that of the bytes sent.
FakeReply compressedReply(FakeReply reply, Compression compression, BodyDamage damage = BodyDamage::None);

// A reply of a few tens of KB with "Content-Encoding: gzip, gzip, gzip" whose decoding never
// yields a byte: the outer stream inflates to 16 MB, the middle one to 16 GiB, and the inner
// one is a gzip header whose comment field (FCOMMENT) never ends.
FakeReply endlessStackedReply();
