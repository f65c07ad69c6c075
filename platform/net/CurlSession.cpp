/*
 * Drives one libcurl easy handle through a request. The constructor fixes the options and trust
 * every request shares, setUrl, setHeaders and setTimeouts adjust them, and perform() resets the
 * per-request state, runs the transfer and turns any failure into NetError. While it runs, libcurl
 * calls onHeader for each header line, onBody for each raw body chunk and onProgress now and then.
 * onBody builds a ContentDecoder at the final reply's first body byte, and the decoder hands
 * decoded bytes to keep(), which stores them in memory or in the sink. The callbacks only set
 * flags and return a stop value; fail() later reads those flags to choose the message.
 */
#include "platform/net/CurlSession.h"

#include <algorithm>
#include <mutex>

#include <curl/curl.h>

#include <QFile>
#include <QIODevice>
#include <QUrl>

#include "platform/core/AppError.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/net/ContentDecoder.h"
#include "platform/net/RequestObserver.h"

namespace
{
    // curl_global_init runs once per process however many sessions are built; std::call_once makes
    // a concurrent first construction wait until it has finished.
    void globalInit()
    {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    // An address for a message: without its query, fragment and user info, which may hold
    // credentials (the DPD label sends the password in its query).
    QString addressForMessage(const QByteArray &url)
    {
        return QUrl(QString::fromUtf8(url)).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    }

    // The system's trust store followed by the deployment's extra CA bundle, when one is set.
    QByteArray trustedCertificates(CURL *curl)
    {
        const QString extra = DeploymentSettings::current().caBundle.value();
        // With no extra bundle the empty result makes the constructor leave libcurl's own CA
        // settings untouched.
        if (extra.isEmpty())
            return QByteArray();
        // The merged PEM is kept in function statics keyed by the bundle's path, so the files are
        // read again only when the setting names another path.
        static QString cachedFor;
        static QByteArray cached;
        if (cachedFor != extra) {
            QByteArray pem;
            char *systemBundle = nullptr;
            // CURLINFO_CAINFO yields libcurl's built-in default bundle path; when there is none or
            // it cannot be opened, only the extra bundle is trusted. The appended newline keeps
            // the last system certificate's END line apart from the next BEGIN line.
            if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &systemBundle) == CURLE_OK && systemBundle) {
                QFile f(QString::fromLocal8Bit(systemBundle));
                if (f.open(QIODevice::ReadOnly))
                    pem = f.readAll() + '\n';
            }
            QFile f(extra);
            // An unreadable extra bundle fails the session instead of quietly trusting the system
            // store alone.
            if (!f.open(QIODevice::ReadOnly))
                throw NetError(QStringLiteral("Cannot read the CA bundle %1: %2").arg(extra, f.errorString()));
            pem += f.readAll();
            // The cache changes only after both reads succeeded, so a throw leaves the earlier
            // cached text and path in place.
            cached = pem;
            cachedFor = extra;
        }
        return cached;
    }
}

CurlSession::CurlSession()
{
    globalInit();
    m_curl = curl_easy_init();
    // libcurl writes its detailed message into m_error, which must outlive the handle; perform()
    // clears its first byte before each transfer so fail() can tell whether this transfer wrote
    // one.
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &CurlSession::onHeader);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlSession::onBody);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
    // Turning progress on is what makes libcurl call onProgress, which enforces the read and
    // whole-request time-outs; without it neither would ever fire.
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &CurlSession::onProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    // Compressed replies are asked for, but decoded here: libcurl would take a stream that
    // stops before its end for a whole reply.
    curl_easy_setopt(m_curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // With decoding off, onBody sees the bytes as sent, so m_receivedBytes counts compressed bytes
    // and the ContentDecoder does the inflating.
    curl_easy_setopt(m_curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, maxRedirects);
    // HTTP/1.1 only: an HTTP/2 reply has no reason phrase, and errors quote the status line.
    curl_easy_setopt(m_curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // The 30 s defaults of HttpTimeouts: 30 s to connect, 30 s read time-out, so 120 s for the
    // whole request.
    setTimeouts(HttpTimeouts());
    QByteArray pem;
    try {
        pem = trustedCertificates(m_curl);
    } catch (...) {
        // a constructor that throws runs no destructor
        curl_easy_cleanup(m_curl);
        throw;
    }
    if (!pem.isEmpty()) {
        // CURL_BLOB_COPY makes libcurl copy the bytes, so the local pem may go out of scope once
        // the option is set.
        curl_blob blob{const_cast<char *>(pem.constData()), size_t(pem.size()), CURL_BLOB_COPY};
        curl_easy_setopt(m_curl, CURLOPT_CAINFO_BLOB, &blob);
    }
}

CurlSession::~CurlSession()
{
    curl_easy_cleanup(m_curl);
    curl_slist_free_all(m_headerList);
}

void CurlSession::setUrl(const QByteArray &url)
{
    // The address is kept for messages: fail() quotes it as the request's origin, and
    // lastAddress() falls back to it.
    m_url = url;
    curl_easy_setopt(m_curl, CURLOPT_URL, m_url.constData());
    // Once on HTTPS, a redirect may not fall back to plain text or to another protocol.
    const bool secure = m_url.left(8).compare("https://", Qt::CaseInsensitive) == 0;
    curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
}

void CurlSession::followRedirects()
{
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
}

void CurlSession::setHeaders(const HttpHeaders &headers, const QList<QByteArray> &suppressed)
{
    curl_slist *list = nullptr;
    for (const auto &[name, value] : headers) {
        if (name.contains('\r') || name.contains('\n') || value.contains('\r') || value.contains('\n')) {
            // The list built so far is freed before throwing, and the handle keeps its earlier
            // headers.
            curl_slist_free_all(list);
            throw NetError(QStringLiteral("The value of the request header \"%1\" holds a line break (CR or LF); "
                                          "the request was not sent.").arg(QString::fromUtf8(name)));
        }
        // "Name;" is libcurl's way of sending a header with an empty value
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        list = curl_slist_append(list, line.constData());
    }
    // A header name with a colon and no value removes a header libcurl would add itself; "Expect:"
    // stops its "100-continue" request, and each suppressed name is removed the same way.
    list = curl_slist_append(list, "Expect:");
    for (const QByteArray &name : suppressed)
        list = curl_slist_append(list, (name + ':').constData());
    // The old list is freed only once the new one is built; libcurl keeps using the list given to
    // it, so m_headerList must live until the next setHeaders or the destructor.
    curl_slist_free_all(m_headerList);
    m_headerList = list;
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headerList);
}

QByteArray CurlSession::joinedHeader(const QByteArray &name) const
{
    QList<QByteArray> values;
    for (const QByteArray &line : m_headers) {
        const qsizetype colon = line.indexOf(':');
        // colon > 0 skips lines that have no name before the colon. For example "Content-Encoding:
        // gzip" and "content-encoding: br" join into "gzip, br".
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            values.append(line.mid(colon + 1).trimmed());
    }
    return values.join(", ");
}

QByteArray CurlSession::refusedTransferCoding() const
{
    const QByteArray codings = joinedHeader("Transfer-Encoding");
    QList<QByteArray> named;
    for (const QByteArray &coding : codings.split(',')) {
        if (!coding.trimmed().isEmpty())
            named.append(coding.trimmed().toLower());
    }
    // For example an absent header or "Chunked" yields empty, while "gzip, chunked" or a repeated
    // "chunked, chunked" yields the header's value as received.
    return named.isEmpty() || named == QList<QByteArray>{"chunked"} ? QByteArray() : codings;
}

void CurlSession::failTransferCoding(const QByteArray &coding) const
{
    throw NetError(QStringLiteral("Cannot read the reply of %1: it is sent with the transfer coding \"%2\"; "
                                  "only \"chunked\" is read.")
                       .arg(lastAddress(), QString::fromLatin1(coding)));
}

size_t CurlSession::onBody(char *data, size_t size, size_t count, void *self)
{
    auto *session = static_cast<CurlSession *>(self);
    const qint64 bytes = qint64(size * count);
    session->m_lastActivity = std::chrono::steady_clock::now();
    session->m_receivedBytes += bytes;
    // The raw bytes as sent are held to the same bound that keep() applies to the decoded bytes.
    if (session->m_receivedBytes > session->m_maxBodyBytes) {
        session->m_bodyTooLarge = true;
        return 0;  // libcurl stops the transfer
    }
    if (!session->m_decoder) {
        // the first byte of the final reply's body: its headers are all in
        if (!session->refusedTransferCoding().isEmpty()) {
            session->m_transferCodingRefused = true;
            return 0;
        }
        // The decoder's inflation bound is the body bound too, and its sink is keep(), so decoded
        // bytes are counted again there.
        session->m_decoder = std::make_unique<ContentDecoder>(
            session->joinedHeader("Content-Encoding"), session->m_maxBodyBytes,
            [session](const char *decoded, qint64 n) { return session->keep(decoded, n); });
    }
    // Returning less than size * count makes libcurl abort with a write error; fail() then tells
    // the cause apart by the flags set here, in keep() or in the decoder.
    return session->m_decoder->feed(data, bytes) ? size * count : 0;
}

bool CurlSession::keep(const char *data, qint64 bytes)
{
    // m_bodyBytes sums the decoded bytes over every chunk of the reply.
    m_bodyBytes += bytes;
    if (m_bodyBytes > m_maxBodyBytes) {
        m_bodyTooLarge = true;
        return false;
    }
    if (m_sink) {
        // A short write counts as a failure; fail() quotes the device's own errorString().
        if (m_sink->write(data, bytes) != bytes) {
            m_sinkFailed = true;
            return false;
        }
    } else {
        // Without a sink the body builds up in memory, where reply() hands it on.
        m_body.append(data, qsizetype(bytes));
    }
    return true;
}

int CurlSession::onProgress(void *self, long long, long long downloaded, long long, long long uploaded)
{
    auto *session = static_cast<CurlSession *>(self);
    const auto now = std::chrono::steady_clock::now();
    // The whole request is bounded too: a server that sends a byte now and then never falls
    // silent long enough for the read time-out.
    if (now - session->m_started >= session->wholeRequestLimit()) {
        session->m_overdue = true;
        return 1;
    }
    long long connectedAt = 0;
    curl_easy_getinfo(session->m_curl, CURLINFO_CONNECT_TIME_T, &connectedAt);
    // Until the connection stands, the connect time-out rules; then any byte resets the clock.
    if (connectedAt == 0 || downloaded + uploaded != session->m_transferred) {
        session->m_transferred = downloaded + uploaded;
        session->m_lastActivity = std::max(session->m_lastActivity, now);
        return 0;
    }
    // For example with 30 s, counts that have not moved for 30 s since the last byte stop the
    // transfer.
    if (now - session->m_lastActivity >= std::chrono::seconds(session->m_readSeconds)) {
        session->m_stalled = true;
        return 1;  // libcurl stops the transfer
    }
    return 0;
}

HttpReply CurlSession::reply() const
{
    HttpReply r;
    r.status = statusCode();
    r.statusLine = m_statusLine;
    r.headers = m_headers;
    r.body = m_body;
    return r;
}

std::chrono::seconds CurlSession::wholeRequestLimit() const
{
    // Four read time-outs: 30 s gives 120 s.
    return std::chrono::seconds(4 * m_readSeconds);
}

void CurlSession::setTimeouts(long connectSeconds, long readSeconds)
{
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    // Only the connect time-out goes to libcurl; the read time-out is enforced by onProgress
    // alone.
    m_readSeconds = readSeconds;
}

size_t CurlSession::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *session = static_cast<CurlSession *>(self);
    session->m_lastActivity = std::chrono::steady_clock::now();
    // trimmed() strips the CRLF, so the blank line that ends a header block is skipped.
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new reply starts (after a redirect or "100 Continue"): forget the previous one.
        session->m_statusLine = line;
        session->m_headers.clear();
        // Dropping the decoder means the next body byte builds a fresh one from the new reply's
        // headers.
        session->m_decoder.reset();
    } else if (!line.isEmpty()) {
        session->m_headers.append(line);
    }
    return size * count;
}

void CurlSession::perform()
{
    // Every per-request field is reset, so one session can run perform() again.
    m_error[0] = 0;
    m_body.clear();
    m_statusLine.clear();
    m_headers.clear();
    m_bodyBytes = m_receivedBytes = 0;
    m_decoder.reset();
    m_bodyTooLarge = m_sinkFailed = m_stalled = m_overdue = m_transferCodingRefused = false;
    m_transferred = -1;
    m_started = m_lastActivity = std::chrono::steady_clock::now();
    // The scope lives for the whole transfer and ends when perform() returns or throws.
    const RequestScope running;
    const CURLcode code = curl_easy_perform(m_curl);
    if (code != CURLE_OK)
        fail(code);
    // a reply without body bytes reaches no body callback
    if (const QByteArray coding = refusedTransferCoding(); !coding.isEmpty())
        failTransferCoding(coding);
    // A decoder exists only when body bytes came; one whose stream did not reach its end means the
    // reply was cut short even though libcurl reported success.
    if (m_decoder && !m_decoder->complete())
        throw NetError(QStringLiteral("Transfer closed before the end of the compressed (%1) reply of %2: the reply was cut short.")
                           .arg(QString::fromLatin1(m_decoder->encoding()), lastAddress()));
}

QString CurlSession::lastAddress() const
{
    char *lastUrl = nullptr;
    curl_easy_getinfo(m_curl, CURLINFO_EFFECTIVE_URL, &lastUrl);
    return addressForMessage(lastUrl ? QByteArray(lastUrl) : m_url);
}

void CurlSession::fail(int code) const
{
    const QString where = lastAddress();
    const QString from = addressForMessage(m_url);
    long redirects = 0;
    curl_easy_getinfo(m_curl, CURLINFO_REDIRECT_COUNT, &redirects);
    // The callback flags come first: each of them makes libcurl report only a generic abort or
    // write error, which the code alone cannot explain.
    if (m_stalled)
        throw NetError(QStringLiteral("Operation too slow: nothing was received or sent for %1 seconds (%2).")
                           .arg(m_readSeconds).arg(where));
    if (m_overdue)
        throw NetError(QStringLiteral("The reply of %1 did not end within %2 seconds of the request's start "
                                      "(four times the read time-out); the request was given up.")
                           .arg(where).arg(wholeRequestLimit().count()));
    if (m_transferCodingRefused)
        failTransferCoding(refusedTransferCoding());
    // The size is in whole MB by integer division: the 64 MiB default reads "64 MB".
    if (m_bodyTooLarge || (m_decoder && m_decoder->tooLarge()))
        throw NetError(QStringLiteral("The reply of %1 is larger than %2 MB; the request was given up.")
                           .arg(where).arg(m_maxBodyBytes / (1024 * 1024)));
    if (m_sinkFailed)
        throw NetError(QStringLiteral("Cannot store the reply of %1: %2").arg(where, m_sink->errorString()));
    if (m_decoder && !m_decoder->error().isEmpty())
        throw NetError(QStringLiteral("Cannot read the reply of %1: %2.").arg(where, m_decoder->error()));
    if (code == CURLE_TOO_MANY_REDIRECTS)
        throw NetError(QStringLiteral("Too many redirects: %1 was redirected more than %2 times.")
                           .arg(from).arg(maxRedirects));
    // An unsupported protocol after at least one redirect means the redirect target was outside
    // the protocols setUrl() allowed.
    if (code == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0)
        throw NetError(QStringLiteral("Redirect refused: %1 was redirected to %2; only HTTP and HTTPS addresses "
                                      "are followed, and from HTTPS only HTTPS ones.")
                           .arg(from, where));
    // The transport's own words, with the server they are about when they do not name it
    // ("SSL connection timeout").
    const QString message = QString::fromUtf8(m_error[0] ? m_error : curl_easy_strerror(CURLcode(code)));
    const QString host = QUrl(where).host();
    // When the message already names the host, or the address has none, it is raised as is;
    // otherwise the address is appended in parentheses.
    if (host.isEmpty() || message.contains(host, Qt::CaseInsensitive))
        throw NetError(message);
    throw NetError(QStringLiteral("%1 (%2)").arg(message, where));
}

long CurlSession::statusCode() const
{
    long status = 0;
    // Stays 0 when no reply status was received.
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}
