#include "platform/net/HttpFileGet.h"

#include <curl/curl.h>

#include "platform/core/WholeFile.h"
#include "platform/net/CurlSession.h"

long httpGetToFile(const QString &url, const QString &filePath, const HttpTimeouts &timeouts, long discardFrom)
{
    WholeFile file(filePath);
    file.create();
    CurlSession session;
    session.setTimeouts(timeouts);
    session.setUrl(url.toUtf8());
    curl_easy_setopt(session.handle(), CURLOPT_HTTPGET, 1L);
    session.followRedirects();
    session.writeBodyTo(&file);
    session.perform();  // on failure the unsaved file is discarded
    const long status = session.statusCode();
    if (status >= 200 && status < discardFrom)
        file.commit();
    else
        file.discard();
    return status;
}
