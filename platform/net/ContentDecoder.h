#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

// Undoes a reply body's Content-Encoding as its bytes arrive: gzip (also "x-gzip"), deflate
// (zlib-wrapped or raw, as servers send both) and identity, in the order the header lists
// them. A compressed body is whole only when every stream reached its end marker and nothing
// followed it: a stream that stops early is a reply cut short, even when the transport
// received every byte the server announced.
// The bytes that all streams together inflate are bounded: one reply's decoding never does
// more work than a body of the bound would take, however the codings are stacked.
class ContentDecoder
{
public:
    // Takes the decoded bytes; returns false to stop decoding (the receiver refused them).
    using Sink = std::function<bool(const char *data, qint64 size)>;

    // `contentEncoding` is the header's value (every Content-Encoding line, joined by commas);
    // empty or "identity" passes the bytes through unchanged. `maxInflated` bounds the bytes
    // that the streams inflate, every stream's output counted, intermediate ones included.
    ContentDecoder(const QByteArray &contentEncoding, qint64 maxInflated, Sink sink);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // False when the header names an encoding that cannot be undone (error() says which).
    bool supported() const { return m_error.isEmpty(); }
    // Decodes the next received bytes. False when they cannot be decoded (error() says why),
    // when they inflate past the bound (tooLarge()) or when the sink refused the result.
    bool feed(const char *data, qint64 size);
    // True once the streams inflated more than `maxInflated` bytes; decoding stopped there.
    bool tooLarge() const { return m_tooLarge; }
    // After the last received byte: true when every compressed stream reached its end, or
    // when no byte came at all (an empty body holds no stream).
    bool complete() const;
    // The encoding as the header named it, for messages ("gzip").
    QByteArray encoding() const { return m_encoding; }
    QString error() const { return m_error; }

private:
    class Stage;
    bool pass(std::size_t stage, const char *data, qint64 size);
    // Counts bytes a stream inflated; false past the bound.
    bool count(qint64 inflated);

    QByteArray m_encoding;
    Sink m_sink;
    std::vector<std::unique_ptr<Stage>> m_stages;  // in decoding order: the last-applied coding first
    QString m_error;
    qint64 m_maxInflated;
    qint64 m_inflated = 0;
    bool m_tooLarge = false;
    bool m_fed = false;
};
