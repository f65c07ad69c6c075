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
    const QByteArray pem = trustedCertificates(m_curl);
    if (!pem.isEmpty()) {
        curl_blob blob{const_cast<char *>(pem.constData()), size_t(pem.size()), CURL_BLOB_COPY};
        curl_easy_setopt(m_curl, CURLOPT_CAINFO_BLOB, &blob);
    }
}

CurlSession::~CurlSession()
{
    curl_easy_cleanup(m_curl);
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
