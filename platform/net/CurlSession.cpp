#include "platform/net/CurlSession.h"

#include <mutex>

#include <curl/curl.h>

#include <QFile>

#include "platform/core/AppError.h"
#include "platform/core/DeploymentSettings.h"

namespace
{
    void globalInit()
    {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    // The system's trust store followed by the deployment's extra CA bundle, when one is set.
    QByteArray trustedCertificates(CURL *curl)
    {
        const QString extra = DeploymentSettings::current().caBundle;
        if (extra.isEmpty())
            return QByteArray();
        static QString cachedFor;
        static QByteArray cached;
        if (cachedFor != extra) {
            QByteArray pem;
            char *systemBundle = nullptr;
            if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &systemBundle) == CURLE_OK && systemBundle) {
                QFile f(QString::fromLocal8Bit(systemBundle));
                if (f.open(QIODevice::ReadOnly))
                    pem = f.readAll() + '\n';
            }
            QFile f(extra);
            if (!f.open(QIODevice::ReadOnly))
                throw NetError(QStringLiteral("Cannot read the CA bundle %1: %2").arg(extra, f.errorString()));
            pem += f.readAll();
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
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &CurlSession::onHeader);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_ACCEPT_ENCODING, "");
    // HTTP/1.1 only: an HTTP/2 reply has no reason phrase, and errors quote the status line.
    curl_easy_setopt(m_curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    const QByteArray pem = trustedCertificates(m_curl);
    if (!pem.isEmpty()) {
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
    m_url = url;
    curl_easy_setopt(m_curl, CURLOPT_URL, m_url.constData());
}

void CurlSession::setHeaders(const HttpHeaders &headers, const QList<QByteArray> &suppressed)
{
    curl_slist *list = nullptr;
    for (const auto &[name, value] : headers) {
        if (name.contains('\r') || name.contains('\n') || value.contains('\r') || value.contains('\n')) {
            curl_slist_free_all(list);
            throw NetError(QStringLiteral("The value of the request header \"%1\" holds a line break (CR or LF); "
                                          "the request was not sent.").arg(QString::fromUtf8(name)));
        }
        // "Name;" is libcurl's way of sending a header with an empty value
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        list = curl_slist_append(list, line.constData());
    }
    list = curl_slist_append(list, "Expect:");
    for (const QByteArray &name : suppressed)
        list = curl_slist_append(list, (name + ':').constData());
    curl_slist_free_all(m_headerList);
    m_headerList = list;
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headerList);
}

size_t CurlSession::onBody(char *data, size_t size, size_t count, void *self)
{
    static_cast<CurlSession *>(self)->m_body.append(data, qsizetype(size * count));
    return size * count;
}

void CurlSession::captureBody()
{
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlSession::onBody);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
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

void CurlSession::setTimeouts(long connectSeconds, long readSeconds)
{
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, readSeconds);
}

size_t CurlSession::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *session = static_cast<CurlSession *>(self);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new reply starts (after a redirect or "100 Continue"): forget the previous one.
        session->m_statusLine = line;
        session->m_headers.clear();
    } else if (!line.isEmpty()) {
        session->m_headers.append(line);
    }
    return size * count;
}

void CurlSession::perform()
{
    m_error[0] = 0;
    m_body.clear();
    m_statusLine.clear();
    m_headers.clear();
    const CURLcode code = curl_easy_perform(m_curl);
    if (code != CURLE_OK) {
        const QString detail = QString::fromUtf8(m_error[0] ? m_error : curl_easy_strerror(code));
        throw NetError(detail);
    }
}

long CurlSession::statusCode() const
{
    long status = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}
