/*
 * Builds and runs REST requests over a libcurl session. fullUrl() fills resource placeholders and
 * appends the query, and execute() sorts the parameters into headers, a form body, a single text
 * body or multipart parts before performing the call. Replies of 500 and up raise through
 * failOnStatusFrom, and StandaloneRequest tightens this to 400 for the multipart posts built on
 * it.
 */
#include "platform/net/RestClient.h"

#include <memory>

#include <curl/curl.h>

#include "platform/net/RestResponse.h"
#include "platform/net/UrlEncoding.h"

namespace
{
    struct MimeDeleter
    {
        void operator()(curl_mime *mime) const { curl_mime_free(mime); }
    };

    QString joinAddress(const QString &base, const QString &resource)
    {
        if (resource.isEmpty())
            return base;
        if (base.endsWith(u'/') || resource.startsWith(u'/') || resource.startsWith(u'?') || resource.startsWith(u'#'))
            return base + resource;
        return base + u'/' + resource;
    }
}

RestRequest::RestRequest(RestClient *client, RestResponse *response)
    : m_client(client)
    , m_response(response)
{
}

void RestRequest::addParam(const QString &name, const QString &value, RestParamKind kind)
{
    m_params.push_back({name, value, kind});
}

bool RestRequest::formInQuery() const
{
    return m_method == RestMethod::Get || m_method == RestMethod::Delete;
}

QString RestRequest::fullUrl() const
{
    QString resource = m_resource;
    // Every "{name}" occurrence is replaced with the percent-encoded value; the query is appended
    // afterwards, so query text never takes part in the substitution.
    for (const Param &p : m_params) {
        if (p.kind == RestParamKind::UrlSegment)
            resource.replace(u'{' + p.name + u'}', QString::fromLatin1(percentEncode(p.value)));
    }
    QueryFields query;
    for (const Param &p : m_params) {
        // Form parameters join the query only for GET and DELETE; for POST and PUT, execute() puts
        // them in the body instead.
        if (p.kind == RestParamKind::Query || (p.kind == RestParamKind::Form && formInQuery()))
            query.append({p.name, p.value});
    }
    return addressWithQuery(joinAddress(m_client->baseUrl(), resource), query);
}

void RestRequest::execute()
{
    // Clearing first means a transport failure or a raised status leaves no reply from an earlier
    // run in the response.
    m_response->clear();
    CurlSession session;
    CURL *curl = session.handle();
    session.setUrl(fullUrl().toUtf8());
    session.setTimeouts(m_client->timeouts());

    HttpHeaders headers;
    QByteArray formBody;
    // These pointers refer into m_params, which execute() does not change, so they stay valid
    // until the body is built.
    std::vector<const Param *> bodyFields;
    int formFields = 0;
    for (const Param &p : m_params) {
        if (p.kind == RestParamKind::Header)
            headers.append({p.name.toUtf8(), p.value.toUtf8()});
        if (p.kind == RestParamKind::Form && !formInQuery()) {
            if (!formBody.isEmpty())
                formBody += '&';
            formBody += formEncode(p.name) + '=' + formEncode(p.value);
            ++formFields;
        }
        if (p.kind == RestParamKind::Body || (p.kind == RestParamKind::Form && !formInQuery()))
            bodyFields.push_back(&p);
    }
    // For example, a POST with two Form and one Body parameter gives three body fields and two
    // form fields, so bodyOnly is 1 and the mixed case below builds a multipart body.
    const int bodyOnly = int(bodyFields.size()) - formFields;

    std::unique_ptr<curl_mime, MimeDeleter> mime;
    QByteArray body;
    // For a GET or DELETE, only a single body field turns this on.
    bool hasBody = m_method == RestMethod::Post || m_method == RestMethod::Put;
    // A multipart body set with setMultipartBody() replaces every Body and Form field in the body.
    if (m_multipartBody) {
        mime.reset(m_multipartBody->buildMime(curl));
    } else if (bodyOnly > 1 || (bodyOnly > 0 && formFields > 0)) {
        mime.reset(curl_mime_init(curl));
        for (const Param *p : bodyFields) {
            curl_mimepart *part = curl_mime_addpart(mime.get());
            curl_mime_name(part, p->name.toUtf8().constData());
            const QByteArray value = p->value.toUtf8();
            // curl_mime_data copies the bytes, so the temporary value may go out of scope before
            // perform().
            curl_mime_data(part, value.constData(), size_t(value.size()));
        }
    } else if (bodyOnly == 1) {
        // A lone body field is sent as text/plain, even for GET or DELETE.
        body = bodyFields.front()->value.toUtf8();
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain; charset=UTF-8")));
        hasBody = true;
    } else if (formFields > 0) {
        body = formBody;
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
    }
    // an empty POST declares no content type
    session.setHeaders(headers, hasBody && body.isEmpty() && !mime ? QList<QByteArray>{"Content-Type"} : QList<QByteArray>());

    switch (m_method) {
    case RestMethod::Get:
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        break;
    // POST needs no option here: setting CURLOPT_MIMEPOST or CURLOPT_POSTFIELDS below makes
    // libcurl post, and hasBody is true for every POST, so an empty POST still sends zero-length
    // fields.
    case RestMethod::Post:
        break;
    case RestMethod::Put:
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
        break;
    case RestMethod::Delete:
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }
    if (mime) {
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
    } else if (hasBody) {
        // The size is given so libcurl does not measure the data with strlen; POSTFIELDS keeps
        // only the pointer, so body must outlive perform(), as the local does.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    }
    session.perform();
    const HttpReply reply = session.reply();
    // Only statuses of 500 and above raise here; lower ones are stored for the caller.
    failOnStatusFrom(reply, 500);
    m_response->setReply(reply);
}

StandaloneRequest::StandaloneRequest(const QString &baseUrl, const QString &resource, RestMethod method,
                                     const HttpTimeouts &timeouts)
{
    m_client.setBaseUrl(baseUrl);
    m_client.setTimeouts(timeouts);
    m_request.setResource(resource);
    m_request.setMethod(method);
}

HttpReply StandaloneRequest::send()
{
    m_request.execute();
    // execute() has already raised for 500 and above; this check adds the 400 to 499 range for
    // standalone requests.
    failOnStatusFrom(m_response.reply(), 400);
    return m_response.reply();
}

HttpReply postMultipart(const QString &baseUrl, const QString &resource, const QpMultipartForm &form,
                        const HttpTimeouts &timeouts)
{
    StandaloneRequest post(baseUrl, resource, RestMethod::Post, timeouts);
    post.request().setMultipartBody(form);
    return post.send();
}

HttpReply postMultipart(const QString &url, const QpMultipartForm &form, const HttpTimeouts &timeouts)
{
    // With an empty resource, joinAddress returns the address unchanged.
    return postMultipart(url, QString(), form, timeouts);
}
