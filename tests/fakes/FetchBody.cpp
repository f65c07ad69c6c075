/*
 * Reads one reply body through the HTTP layer, picking the path by `client`: "file" downloads into
 * `target`, "multipart" posts a one-field form, and any other name, not only "rest", takes the
 * RestRequest path.
 */
#include "tests/fakes/FetchBody.h"

#include "platform/net/HttpFileGet.h"
#include "platform/net/QpMultipartForm.h"
#include "platform/net/RestClient.h"
#include "platform/net/RestResponse.h"
#include "tests/support/FolderContents.h"

QByteArray fetchBody(const QString &client, const QString &url, const QString &target, const HttpTimeouts &timeouts)
{
    if (client == QLatin1String("file")) {
        httpGetToFile(url, target, timeouts);
        // The body is read back from disk, so it shows what httpGetToFile actually left under
        // `target`.
        return fileBytes(target);
    }
    if (client == QLatin1String("multipart")) {
        QpMultipartForm form;
        form.addText(QStringLiteral("nr"), QStringLiteral("2004900850011"));
        return postMultipart(url, form, timeouts).body;
    }
    RestClient rest;
    RestResponse response;
    RestRequest request(&rest, &response);
    rest.setBaseUrl(url);
    rest.setTimeouts(timeouts);
    request.execute();
    return response.rawBytes();
}
