#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>

#include "tests/support/LoopbackPorts.h"

namespace httplib { class Server; }

// One part of a multipart/form-data body, as it came.
struct RecordedPart
{
    QList<QByteArray> headerLines;
    QByteArray data;

    QByteArray header(const QByteArray &name) const;
};

// A request exactly as the fake received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray path;  // as sent, before the "?"
    QByteArray query;  // as sent, after the "?" (empty when none)
    QList<QPair<QByteArray, QByteArray>> headers;  // names as sent, in name order
    QByteArray body;  // raw bytes, multipart bodies included

    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The parts of a multipart/form-data body, in order.
    QList<RecordedPart> parts() const;
    // A field's value: a multipart part's data (quoted-printable decoded when so declared),
    // or an x-www-form-urlencoded field, or a query field; empty when absent.
    QString field(const QString &name) const;
    // The raw request line and headers, for reports.
    QByteArray dump() const;
};

// A fake server could not start.
struct FakeServerError : std::runtime_error
{
    explicit FakeServerError(const QString &message);
};

struct FakeReply
{
    FakeReply(int status = 200, QByteArray contentType = "text/plain", QByteArray body = QByteArray())
        : status(status), contentType(std::move(contentType)), body(std::move(body))
    {
    }

    int status = 200;
    QByteArray contentType = "text/plain";
    QByteArray body;
    // Sent besides Content-Type and Content-Length. With a Content-Encoding among them the
    // body goes exactly as given (the test encoded it); otherwise the library may compress
    // a text body for a client that accepts it.
    QList<QPair<QByteArray, QByteArray>> headers;
};

// An HTTP or HTTPS server on a free loopback port that records every request and answers
// through routes; a later route for the same method and path wins. HTTPS uses the test
// certificate authority's server certificate (tests/support/TestCertificates).
// A server that cannot listen raises FakeServerError at once (the test fails).
class FakeHttpServer
{
public:
    enum class Scheme { Http, Https };
    using Handler = std::function<FakeReply(const RecordedRequest &request, const QRegularExpressionMatch &match)>;

    // `port` 0 takes a free one.
    explicit FakeHttpServer(Scheme scheme = Scheme::Http, int port = 0);
    virtual ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    QString baseUrl() const;
    int port() const { return m_port; }

    // `pathPattern` must match the whole path as sent, still percent-encoded (a regular expression).
    void route(const QByteArray &method, const QString &pathPattern, Handler handler);
    // Shorthand: always the same reply.
    void reply(const QByteArray &method, const QString &pathPattern, const FakeReply &reply);

    // The application protocols (ALPN) that the last TLS client offered, in its order.
    QList<QByteArray> alpnOffered() const;

    QList<RecordedRequest> requests() const;
    RecordedRequest lastRequest() const;
    int requestCount() const;
    void clearRequests();

private:
    struct Route
    {
        QByteArray method;
        QRegularExpression path;
        Handler handler;
    };
    FakeReply dispatch(const RecordedRequest &request);
    static int selectAlpn(struct ssl_st *ssl, const unsigned char **out, unsigned char *outLength,
                          const unsigned char *in, unsigned int inLength, void *self);

    Scheme m_scheme;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_listenEnded{false};
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<Route> m_routes;
    QList<RecordedRequest> m_requests;
    QList<QByteArray> m_alpnOffered;
};

