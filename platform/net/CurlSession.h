#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

typedef void CURL;

// One libcurl easy handle for one request, with the settings every request of the program
// shares: TLS verification on (the system's trust store plus the deployment's extra CA
// bundle), the library's default protocol versions, and an error buffer.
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

private:
    static size_t onHeader(char *data, size_t size, size_t count, void *self);

    CURL *m_curl = nullptr;
    char m_error[256] = {};
    QByteArray m_statusLine;
    QList<QByteArray> m_headers;
};
