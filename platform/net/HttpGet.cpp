/*
 * Runs one in-memory GET without following redirects and raises NetError for any status from 400.
 */
#include "platform/net/HttpGet.h"

#include <curl/curl.h>

HttpReply httpGet(const QString &url, const HttpTimeouts &timeouts)
{
    CurlSession session;
    session.setUrl(url.toUtf8());
    session.setTimeouts(timeouts);
    // An empty list sends no headers of its own but still removes libcurl's "Expect:" header.
    session.setHeaders({});
    curl_easy_setopt(session.handle(), CURLOPT_HTTPGET, 1L);
    session.perform();
    const HttpReply reply = session.reply();
    failOnStatusFrom(reply, 400);
    return reply;
}
