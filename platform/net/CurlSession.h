#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "platform/net/HttpReply.h"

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
// extra CA bundle), the library's default TLS versions, and an error buffer.
class CurlSession
{
public:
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

    // Connect and read time-outs in seconds (the read time-out is a low-speed limit).
    void setTimeouts(long connectSeconds, long readSeconds);
    void setTimeouts(const HttpTimeouts &timeouts) { setTimeouts(timeouts.connectSeconds, timeouts.readSeconds); }

    void setUrl(const QByteArray &url);
    // Request headers, sent as given. A value holding CR or LF raises NetError: it would
    // smuggle further headers into the request. "Expect: 100-continue" is never sent, nor
    // the headers named in `suppressed` that libcurl would add itself.
    void setHeaders(const HttpHeaders &headers, const QList<QByteArray> &suppressed = {});
    // Keeps the reply body in memory (read it with reply()).
    void captureBody();
    // The reply of the last perform(): status, status line, headers, captured body.
    HttpReply reply() const;

private:
    static size_t onHeader(char *data, size_t size, size_t count, void *self);

    static size_t onBody(char *data, size_t size, size_t count, void *self);

    CURL *m_curl = nullptr;
    curl_slist *m_headerList = nullptr;
    QByteArray m_url;
    QByteArray m_body;
    char m_error[256] = {};
    QByteArray m_statusLine;
    QList<QByteArray> m_headers;
};
