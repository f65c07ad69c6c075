/*
 * Runs an httplib server on its own threads and turns each incoming request into a
 * RecordedRequest, which dispatch() stores and hands to the newest matching route. The constructor
 * installs a pre-routing hook that hides multipart types so bodies stay raw, one catch-all handler
 * per method that restores the original type while copying headers, then binds to loopback and
 * waits until the loop runs. Routes, recorded requests and the ALPN names the TLS callback records
 * are touched only under m_mutex, shared with the test thread. RecordedRequest's helpers parse the
 * stored bytes into headers, multipart parts and form or query fields.
 */
#include "tests/fakes/FakeHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <QUrlQuery>

#include "tests/fakes/QuotedPrintableDecode.h"
#include "tests/support/TestCertificates.h"

namespace
{
    // Carries the real multipart Content-Type from the pre-routing hook to the handler, which
    // leaves it out of the recorded headers.
    const char *originalTypeHeader = "X-Fake-Original-Content-Type";

    // '+' becomes a space before splitting and percent-decoding, so an encoded %2B still yields
    // '+': "a=1+2%2B3" gives "1 2+3" for a. Pairs with no name or no '=' are skipped, the first
    // match wins, and an absent name gives an empty string.
    QString formValue(const QByteArray &encoded, const QString &name)
    {
        QByteArray copy = encoded;
        copy.replace('+', ' ');
        for (const QByteArray &pair : copy.split('&')) {
            const qsizetype eq = pair.indexOf('=');
            if (eq > 0 && QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(eq))) == name)
                return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
        }
        return QString();
    }
}

QByteArray RecordedPart::header(const QByteArray &name) const
{
    // Returns the trimmed text after the first colon of the first line whose name matches without
    // case; an empty array when none does.
    for (const QByteArray &line : headerLines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // The first header with the name, compared without case; empty when absent, which hasHeader()
    // tells apart from an empty value.
    for (const auto &[n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return QByteArray();
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<RecordedPart> RecordedRequest::parts() const
{
    QList<RecordedPart> result;
    const QByteArray type = header("Content-Type");
    // The boundary is everything after "boundary=" to the end of the header value.
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/") || at < 0)
        return result;
    const QByteArray delimiter = "--" + type.mid(at + 9);
    qsizetype pos = body.indexOf(delimiter);
    // Each pass starts at a delimiter. With boundary X and body --X CRLF, Content-Disposition:
    // form-data; name="a", CRLF CRLF, 1, CRLF --X--, the first pass reads one header line and data
    // "1" up to the CRLF before the next delimiter; the next pass sees "--" after it and stops.
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2;  // CR LF after the delimiter
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype next = body.indexOf("\r\n" + delimiter, headerEnd);
        if (headerEnd < 0 || next < 0)
            break;
        RecordedPart part;
        // Splitting on LF and trimming removes the CRs.
        part.headerLines = body.mid(pos, headerEnd - pos).split('\n');
        for (QByteArray &line : part.headerLines)
            line = line.trimmed();
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        result.append(part);
        // Back onto the next delimiter, past the CR LF before it, which the next pass then steps
        // over.
        pos = next + 2;
    }
    return result;
}

QString RecordedRequest::field(const QString &name) const
{
    const QByteArray disposition = "form-data; name=\"" + name.toUtf8() + '"';
    for (const RecordedPart &part : parts()) {
        // A part matches when its disposition is exactly this form-data name or continues after a
        // semicolon, as when a filename follows.
        if (part.header("Content-Disposition") == disposition || part.header("Content-Disposition").startsWith(disposition + ';')) {
            if (part.header("Content-Transfer-Encoding") == "quoted-printable")
                return QString::fromUtf8(decodeQuotedPrintable(part.data));
            return QString::fromUtf8(part.data);
        }
    }
    // An urlencoded body is then the only source: a field missing from it is not looked up in the
    // query.
    if (header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        return formValue(body, name);
    return formValue(query, name);
}

QByteArray RecordedRequest::dump() const
{
    // The request line carries no HTTP version; headers follow in their recorded order, then a
    // blank line and the body.
    QByteArray out = method + ' ' + path + (query.isEmpty() ? QByteArray() : '?' + query) + "\n";
    for (const auto &[n, v] : headers)
        out += n + ": " + v + "\n";
    out += "\n" + body;
    return out;
}

FakeServerError::FakeServerError(const QString &message)
    : std::runtime_error(message.toStdString())
{
    // Qt Test reports an escaping exception without its text
    qCritical("%s", qPrintable(message));
}

FakeHttpServer::FakeHttpServer(Scheme scheme, int port)
    : m_scheme(scheme)
{
    if (scheme == Scheme::Https) {
        const TestCertificates &certs = TestCertificates::instance();
        auto server = std::make_unique<httplib::SSLServer>(certs.certFile().toLocal8Bit().constData(),
                                                           certs.keyFile().toLocal8Bit().constData());
        // Record what the client offers; answer HTTP/1.1, the only protocol the library speaks.
        SSL_CTX_set_alpn_select_cb(server->ssl_context(), &FakeHttpServer::selectAlpn, this);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    // Multipart bodies are recorded raw: hide their type from the library, which would
    // parse them and drop the parts' headers.
    m_server->set_pre_routing_handler([](const httplib::Request &req, httplib::Response &) {
        auto &request = const_cast<httplib::Request &>(req);
        if (request.is_multipart_form_data()) {
            const std::string original = request.get_header_value("Content-Type");
            request.headers.erase("Content-Type");
            request.headers.emplace("Content-Type", "application/x-fake-multipart");
            request.headers.emplace(originalTypeHeader, original);
        }
        // Unhandled lets routing go on to the catch-all handlers below with the altered headers.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // One handler serves all four methods; it runs on the server's threads, so what it shares with
    // the test goes through dispatch() and its lock.
    auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        RecordedRequest r;
        r.method = QByteArray::fromStdString(req.method);
        const QByteArray target = QByteArray::fromStdString(req.target);
        const qsizetype q = target.indexOf('?');
        r.path = q < 0 ? target : target.left(q);
        r.query = q < 0 ? QByteArray() : target.mid(q + 1);
        const std::string original = req.get_header_value(originalTypeHeader);
        for (const auto &[name, value] : req.headers) {
            // the library adds the socket's addresses as headers of its own
            if (name == originalTypeHeader || name == "LOCAL_ADDR" || name == "LOCAL_PORT" || name == "REMOTE_ADDR"
                || name == "REMOTE_PORT")
                continue;
            QByteArray v = QByteArray::fromStdString(value);
            // When the hook swapped a multipart type, the recorded Content-Type gets the original
            // value back, boundary included.
            if (!original.empty() && QByteArray::fromStdString(name).compare("Content-Type", Qt::CaseInsensitive) == 0)
                v = QByteArray::fromStdString(original);
            r.headers.append({QByteArray::fromStdString(name), v});
        }
        r.body = QByteArray::fromStdString(req.body);
        const FakeReply reply = dispatch(r);
        res.status = reply.status;
        for (const auto &[name, value] : reply.headers) {
            res.set_header(name.toStdString(), value.toStdString());
            // A body the test encoded itself goes out as given: the library compresses only
            // for a client that accepts compressed bodies.
            if (name.compare("Content-Encoding", Qt::CaseInsensitive) == 0)
                const_cast<httplib::Request &>(req).headers.erase("Accept-Encoding");
        }
        // A 204 with an empty body gets no content at all, not even a Content-Type; any other
        // status sets both, even for an empty body.
        if (!reply.body.isEmpty() || reply.status != 204)
            res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    };
    // ".*" sends every path of these methods to the handler; other methods have no handler here.
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Put(".*", handler);
    m_server->Delete(".*", handler);
    if (port == 0) {
        // bind_to_any_port returns the chosen port, or -1 on failure, which the check below
        // catches along with a failed fixed port.
        m_port = m_server->bind_to_any_port("127.0.0.1");
    } else if (m_server->bind_to_port("127.0.0.1", port)) {
        m_port = port;
    } else {
        m_port = -1;
    }
    if (m_port <= 0)
        throw FakeServerError(QStringLiteral("The fake server cannot listen on 127.0.0.1:%1.").arg(port));
    // listen_after_bind blocks until stop(); the flag tells the waiting loop below that it
    // returned early.
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_listenEnded = true;
    });
    // stop() does nothing to a server whose loop has not started yet
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits at most ten seconds; on an early end or a timeout the thread is stopped and joined
    // before throwing, since no destructor runs for a constructor that throws.
    while (!m_server->is_running()) {
        if (m_listenEnded || std::chrono::steady_clock::now() > deadline) {
            m_server->stop();
            m_thread.join();
            throw FakeServerError(QStringLiteral("The fake server on 127.0.0.1:%1 did not start.").arg(m_port));
        }
        std::this_thread::yield();
    }
}

FakeHttpServer::~FakeHttpServer()
{
    // stop() makes listen_after_bind return so the join can finish; the loop is known to run, as
    // the constructor waited for it.
    m_server->stop();
    m_thread.join();
}

// in holds the client's list in ALPN wire format, each name after its length byte:
// "\x02h2\x08http/1.1" (12 bytes) gives "h2" at 0 and "http/1.1" at 3, and i reaches 12. The bound
// check stops at a length that would run past the end.
int FakeHttpServer::selectAlpn(SSL *, const unsigned char **out, unsigned char *outLength, const unsigned char *in,
                               unsigned int inLength, void *self)
{
    auto *server = static_cast<FakeHttpServer *>(self);
    QList<QByteArray> offered;
    for (unsigned int i = 0; i < inLength && i + 1 + in[i] <= inLength; i += 1 + in[i])
        offered.append(QByteArray(reinterpret_cast<const char *>(in + i + 1), in[i]));
    {
        std::lock_guard lock(server->m_mutex);
        // Replaced, not appended, so alpnOffered() holds the last handshake only.
        server->m_alpnOffered = offered;
    }
    for (unsigned int i = 0; i < inLength && i + 1 + in[i] <= inLength; i += 1 + in[i]) {
        if (QByteArray(reinterpret_cast<const char *>(in + i + 1), in[i]) == "http/1.1") {
            *out = in + i + 1;
            *outLength = in[i];
            return SSL_TLSEXT_ERR_OK;
        }
    }
    // NOACK lets the handshake go on with no protocol chosen.
    return SSL_TLSEXT_ERR_NOACK;
}

QList<QByteArray> FakeHttpServer::alpnOffered() const
{
    std::lock_guard lock(m_mutex);
    return m_alpnOffered;
}

QString FakeHttpServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_scheme == Scheme::Https ? "https" : "http").arg(m_port);
}

void FakeHttpServer::route(const QByteArray &method, const QString &pathPattern, Handler handler)
{
    std::lock_guard lock(m_mutex);
    // Anchored, so the pattern must match the whole path; the lock keeps handler threads from
    // reading m_routes meanwhile.
    m_routes.push_back({method, QRegularExpression(QRegularExpression::anchoredPattern(pathPattern)), std::move(handler)});
}

void FakeHttpServer::reply(const QByteArray &method, const QString &pathPattern, const FakeReply &reply)
{
    // The lambda holds its own copy of reply and returns that same value for every request.
    route(method, pathPattern, [reply](const RecordedRequest &, const QRegularExpressionMatch &) { return reply; });
}

FakeReply FakeHttpServer::dispatch(const RecordedRequest &request)
{
    Handler handler;
    QRegularExpressionMatch match;
    {
        std::lock_guard lock(m_mutex);
        // Every request is recorded, even one that gets the 404 below.
        m_requests.append(request);
        // Newest first, so a later route for the same method and path overrides earlier ones,
        // subclass defaults included.
        for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
            if (it->method != request.method)
                continue;
            match = it->path.match(QString::fromUtf8(request.path));
            if (match.hasMatch()) {
                handler = it->handler;
                break;
            }
        }
    }
    if (!handler)
        return FakeReply{404, "text/plain", "no route"};
    // The handler runs after the lock is released, so it can call route(), requests() or other
    // locking members without deadlocking on the non-recursive mutex.
    return handler(request, match);
}

QList<RecordedRequest> FakeHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

RecordedRequest FakeHttpServer::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    // An empty RecordedRequest when nothing has come yet.
    return m_requests.isEmpty() ? RecordedRequest() : m_requests.last();
}

int FakeHttpServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_requests.size());
}

void FakeHttpServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    // Routes stay; only the record is emptied.
    m_requests.clear();
}

