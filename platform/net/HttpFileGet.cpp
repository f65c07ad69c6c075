#include "platform/net/HttpFileGet.h"

#include <curl/curl.h>

#include <QFile>
#include <QSaveFile>

#include "platform/core/AppError.h"
#include "platform/net/CurlSession.h"

long httpGetToFile(const QString &url, const QString &filePath, const HttpTimeouts &timeouts, long discardFrom)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Cannot create file %1: %2").arg(filePath, file.errorString()));
    CurlSession session;
    session.setTimeouts(timeouts);
    session.setUrl(url.toUtf8());
    curl_easy_setopt(session.handle(), CURLOPT_HTTPGET, 1L);
    session.followRedirects();
    session.writeBodyTo(&file);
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
