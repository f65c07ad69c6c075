#pragma once

#include <chrono>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "platform/net/HttpReply.h"

class ContentDecoder;
class QIODevice;
typedef void CURL;
struct curl_slist;

// Connect and read time-outs of a request, in seconds.
struct HttpTimeouts
{
    long connectSeconds = 30;
    long readSeconds = 30;
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One libcurl easy handle for one request, with the settings every request of the program
// shares: HTTP/1.1, TLS verification on (the system's trust store plus the deployment's
// extra CA bundle), the library's default TLS versions, and an error buffer; HTTP and HTTPS
// only, at most `maxRedirects` redirects when the caller follows them, and from an HTTPS
// address only to HTTPS; a reply body of at most `maxBodyBytes` as sent, whose decoding
// inflates at most `maxBodyBytes` in all its stages together.
// Replies may come gzip- or deflate-compressed; a compressed body that stops before its end
// fails the request as a transfer cut short does. A reply framed with a transfer coding other
// than "chunked" is refused: libcurl would hand on its coded bytes as the body.
// Time-outs are 30 s until set otherwise. However steadily the bytes trickle in, a request
// whose reply has not ended within four times its read time-out of its start is given up.
// Observers of running requests (RequestObserver) are told while perform() runs.
class CurlSession
{
public:
    static constexpr long maxRedirects = 5;
    static constexpr qint64 defaultMaxBodyBytes = 64 * 1024 * 1024;

    CurlSession();
    ~CurlSession();
    CurlSession(const CurlSession &) = delete;
    CurlSession &operator=(const CurlSession &) = delete;

    CURL *handle() const { return m_curl; }
    // Runs the request; raises NetError with the transport's message when it fails.
    void perform();
    long statusCode() const;
    // The reply's status line, for example "HTTP/1.1 503 Service Unavailable".
    QByteArray statusLine() const { return m_statusLine; }
    // Every header line of the final reply, as received.
    const QList<QByteArray> &headerLines() const { return m_headers; }

    // Connect and read time-outs in seconds. The read time-out counts from the last byte
    // received or sent (headers included), so it holds for uploads as for downloads; four
    // read time-outs from perform()'s start bound the whole request.
    void setTimeouts(long connectSeconds, long readSeconds);
    void setTimeouts(const HttpTimeouts &timeouts) { setTimeouts(timeouts.connectSeconds, timeouts.readSeconds); }

    // The address; redirects from it are allowed to HTTPS only when it is an HTTPS address.
    void setUrl(const QByteArray &url);
    // Follows redirects (at most maxRedirects).
    void followRedirects();
    // A reply body larger than this as sent, or whose decoding inflates more than this in
    // all its stages together, fails the request (NetError).
    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }
    // Request headers, sent as given. A value holding CR or LF raises NetError: it would
    // smuggle further headers into the request. "Expect: 100-continue" is never sent, nor
    // the headers named in `suppressed` that libcurl would add itself.
    void setHeaders(const HttpHeaders &headers, const QList<QByteArray> &suppressed = {});
    // Writes the reply body to a device instead of keeping it in memory (the default).
    void writeBodyTo(QIODevice *device) { m_sink = device; }
    // The reply of the last perform(): status, status line, headers, captured body.
    HttpReply reply() const;

private:
    static size_t onHeader(char *data, size_t size, size_t count, void *self);

    static size_t onBody(char *data, size_t size, size_t count, void *self);
    // Keeps decoded body bytes (in memory or in the sink); false stops the transfer.
    bool keep(const char *data, qint64 bytes);
    // The final reply's header `name`, every line of it joined by commas.
    QByteArray joinedHeader(const QByteArray &name) const;
    // The final reply's Transfer-Encoding when it names anything but "chunked"; empty otherwise.
    QByteArray refusedTransferCoding() const;
    [[noreturn]] void failTransferCoding(const QByteArray &coding) const;
    static int onProgress(void *self, long long downloadTotal, long long downloaded, long long uploadTotal,
                          long long uploaded);
    [[noreturn]] void fail(int code) const;
    // How long the whole request may take, from perform()'s start to the reply's end.
    std::chrono::seconds wholeRequestLimit() const;
    // The address the last reply came from (after redirects), for messages.
    QString lastAddress() const;

    CURL *m_curl = nullptr;
    curl_slist *m_headerList = nullptr;
    QByteArray m_url;
    QByteArray m_body;
    QIODevice *m_sink = nullptr;
    qint64 m_bodyBytes = 0;  // decoded
    qint64 m_receivedBytes = 0;  // as sent, before decoding
    std::unique_ptr<ContentDecoder> m_decoder;  // the final reply's body
    qint64 m_maxBodyBytes = defaultMaxBodyBytes;
    bool m_bodyTooLarge = false;
    bool m_sinkFailed = false;
    bool m_transferCodingRefused = false;
    long m_readSeconds = 30;
    long long m_transferred = -1;  // bytes received and sent at the last progress call
    std::chrono::steady_clock::time_point m_lastActivity;
    bool m_stalled = false;
    std::chrono::steady_clock::time_point m_started;  // of the running perform()
    bool m_overdue = false;  // the reply did not end within wholeRequestLimit()
    char m_error[256] = {};
    QByteArray m_statusLine;
    QList<QByteArray> m_headers;
};
