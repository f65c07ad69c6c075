#include "platform/net/ContentDecoder.h"

#include <algorithm>
#include <utility>

#include <zlib.h>

#include <QList>

// One compressed stream: gzip, or deflate whose zlib wrapping is told from its first two bytes.
class ContentDecoder::Stage
{
public:
    enum class Kind { Gzip, Deflate };

    explicit Stage(Kind kind)
        : m_kind(kind)
    {
    }
    ~Stage()
    {
        if (m_started)
            inflateEnd(&m_z);
    }
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;

    bool ended() const { return m_ended; }

    // Inflates the bytes and hands each decoded piece on; false with `error` set when they
    // cannot be decoded, false alone when `out` refused a piece.
    bool inflate(const char *data, qint64 size, const Sink &out, QString &error)
    {
        if (!m_started) {
            // A zlib header is two bytes; a raw deflate stream never starts like one.
            m_head.append(data, qsizetype(size));
            if (m_kind == Kind::Deflate && m_head.size() < 2)
                return true;
            if (!start(error))
                return false;
            const QByteArray head = std::exchange(m_head, QByteArray());
            return inflate(head.constData(), head.size(), out, error);
        }
        while (size > 0) {
            // zlib counts its input in 32-bit units
            const qint64 piece = std::min<qint64>(size, 1 << 30);
            if (!inflatePiece(data, piece, out, error))
                return false;
            data += piece;
            size -= piece;
        }
        return true;
    }

private:
    bool start(QString &error)
    {
        int windowBits = 16 + MAX_WBITS;  // gzip wrapping only
        if (m_kind == Kind::Deflate) {
            const auto cmf = uchar(m_head[0]);
            const auto flg = uchar(m_head[1]);
            const bool zlibWrapped = (cmf & 0x0f) == Z_DEFLATED && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
            windowBits = zlibWrapped ? MAX_WBITS : -MAX_WBITS;
        }
        if (inflateInit2(&m_z, windowBits) != Z_OK) {
            error = QStringLiteral("the decompressor could not start");
            return false;
        }
        m_started = true;
        return true;
    }

    bool inflatePiece(const char *data, qint64 size, const Sink &out, QString &error)
    {
        m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_z.avail_in = uInt(size);
        char buffer[16384];
        for (;;) {
            if (m_ended) {
                if (m_z.avail_in == 0)
                    return true;
                error = QStringLiteral("%1 bytes follow the end of the compressed body").arg(m_z.avail_in);
                return false;
            }
            m_z.next_out = reinterpret_cast<Bytef *>(buffer);
            m_z.avail_out = sizeof buffer;
            const int rc = ::inflate(&m_z, Z_NO_FLUSH);
            const qint64 produced = qint64(sizeof buffer - m_z.avail_out);
            if (produced > 0 && !out(buffer, produced))
                return false;
            if (rc == Z_STREAM_END) {
                m_ended = true;
            } else if (rc == Z_BUF_ERROR || (rc == Z_OK && m_z.avail_in == 0 && m_z.avail_out > 0)) {
                return true;  // everything given was used; the stream goes on in the next bytes
            } else if (rc != Z_OK) {
                error = QStringLiteral("the compressed body is damaged (%1)")
                            .arg(m_z.msg ? QString::fromLatin1(m_z.msg) : QString::number(rc));
                return false;
            }
        }
    }

    Kind m_kind;
    z_stream m_z{};
    bool m_started = false;
    bool m_ended = false;
    QByteArray m_head;  // the first bytes, until the stream's wrapping is known
};

ContentDecoder::ContentDecoder(const QByteArray &contentEncoding, qint64 maxInflated, Sink sink)
    : m_encoding(contentEncoding.trimmed())
    , m_sink(std::move(sink))
    , m_maxInflated(maxInflated)
{
    // The header lists the codings in the order they were applied: undo them from the last.
    const QList<QByteArray> codings = contentEncoding.split(',');
    for (auto it = codings.rbegin(); it != codings.rend(); ++it) {
        const QByteArray coding = it->trimmed().toLower();
        if (coding.isEmpty() || coding == "identity")
            continue;
        if (coding == "gzip" || coding == "x-gzip") {
            m_stages.push_back(std::make_unique<Stage>(Stage::Kind::Gzip));
        } else if (coding == "deflate") {
            m_stages.push_back(std::make_unique<Stage>(Stage::Kind::Deflate));
        } else {
            m_error = QStringLiteral("the reply is encoded as \"%1\", which the program did not ask for and cannot read")
                          .arg(QString::fromLatin1(it->trimmed()));
            m_stages.clear();
            return;
        }
    }
}

ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::feed(const char *data, qint64 size)
{
    if (!m_error.isEmpty() || m_tooLarge)
        return false;
    if (size <= 0)
        return true;
    m_fed = true;
    return pass(0, data, size);
}

bool ContentDecoder::pass(std::size_t stage, const char *data, qint64 size)
{
    if (stage == m_stages.size())
        return m_sink(data, size);
    // Counted as each piece comes out of the decompressor, before it goes on: a stream that
    // inflates a few received bytes into gigabytes stops at the bound.
    return m_stages[stage]->inflate(
        data, size, [this, stage](const char *out, qint64 n) { return count(n) && pass(stage + 1, out, n); }, m_error);
}

bool ContentDecoder::count(qint64 inflated)
{
    m_inflated += inflated;
    if (m_inflated > m_maxInflated)
        m_tooLarge = true;
    return !m_tooLarge;
}

bool ContentDecoder::complete() const
{
    // An empty body (a 204, a HEAD) carries no stream to end.
    return !m_fed || std::all_of(m_stages.begin(), m_stages.end(), [](const auto &stage) { return stage->ended(); });
}
