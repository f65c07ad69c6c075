#include "platform/net/HttpFileGet.h"

#include <curl/curl.h>

#include <QFile>
#include <QSaveFile>

#include "platform/core/AppError.h"
#include "platform/net/CurlSession.h"

namespace
{
    size_t writeToFile(char *data, size_t size, size_t count, void *file)
    {
        const qint64 bytes = qint64(size * count);
        return static_cast<QSaveFile *>(file)->write(data, bytes) == bytes ? size_t(bytes) : 0;
    }
}

long httpGetToFile(const QString &url, const QString &filePath, const HttpTimeouts &timeouts, long discardFrom)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Cannot create file %1: %2").arg(filePath, file.errorString()));
    CurlSession session;
    session.setTimeouts(timeouts);
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(session.handle(), CURLOPT_URL, address.constData());
    curl_easy_setopt(session.handle(), CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(session.handle(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(session.handle(), CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(session.handle(), CURLOPT_WRITEDATA, &file);
    session.perform();  // on failure the unsaved file is discarded
    const long status = session.statusCode();
    if (status >= 200 && status < discardFrom) {
        if (!file.commit())
            throw AppError(QStringLiteral("Cannot write file %1: %2").arg(filePath, file.errorString()));
    } else {
        file.cancelWriting();
    }
    return status;
}
