/*
 * Fetches one URL into a file through a CurlSession whose body sink is a WholeFile, following
 * redirects, then commits or discards the file by the reply's status and size and returns both.
 */
#include "platform/net/HttpFileGet.h"

#include <curl/curl.h>

#include "platform/core/WholeFile.h"
#include "platform/net/CurlSession.h"

FileFetch httpGetToFile(const QString &url, const QString &filePath, const HttpTimeouts &timeouts, long discardFrom,
                        EmptyBody emptyBody)
{
    WholeFile file(filePath);
    file.create();
    CurlSession session;
    session.setTimeouts(timeouts);
    session.setUrl(url.toUtf8());
    curl_easy_setopt(session.handle(), CURLOPT_HTTPGET, 1L);
    session.followRedirects();
    session.writeBodyTo(&file);
    // A NetError from perform() leaves this function before commit(), with the file neither
    // committed nor discarded here.
    session.perform();  // on failure the unsaved file is discarded
    FileFetch fetched;
    fetched.status = session.statusCode();
    fetched.bodyBytes = file.writtenBytes();
    // With discardFrom 300 an empty 204 is kept under EmptyBody::Stored and dropped under
    // Discarded; a 404 is always dropped, though its status is still returned.
    const bool kept = fetched.status >= 200 && fetched.status < discardFrom
                      && (fetched.bodyBytes > 0 || emptyBody == EmptyBody::Stored);
    if (kept)
        file.commit();
    else
        file.discard();
    return fetched;
}
