#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "platform/net/CurlSession.h"
#include "platform/net/QpMultipartForm.h"
#include "platform/net/RestResponse.h"

// The base address of REST requests and their time-outs (30 s to connect, 30 s to read).
class RestClient
{
public:
    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }
    QString baseUrl() const { return m_baseUrl; }
    void setTimeouts(const HttpTimeouts &timeouts) { m_timeouts = timeouts; }
    const HttpTimeouts &timeouts() const { return m_timeouts; }

private:
    QString m_baseUrl;
    HttpTimeouts m_timeouts;
};

enum class RestMethod { Get, Post, Put, Delete };

enum class RestParamKind {
    Form,  // a form field: in the query of a GET or DELETE, in the body of a POST or PUT
    Query,  // always in the query string
    Header,
    UrlSegment,  // fills the "{name}" placeholder of the resource
    Body,  // a body field: alone, the body itself; with others, one multipart part
};

// A request of a RestClient: resource, method and parameters; execute() fills the response.
//
// Address: the base address, then the resource with one "/" between them unless the base
// ends with "/" or the resource starts with "/", "?" or "#"; an empty resource leaves the
// base unchanged. URL segments, query and GET form values are percent-encoded (RFC 3986
// unreserved characters stay); the base address is used as it stands. POST form fields go
// as an application/x-www-form-urlencoded body; two or more body fields, or body fields
// beside form fields, as multipart/form-data with one part per field in the order added,
// each with only its content disposition and its UTF-8 value. A reply status of 500 or
// above raises NetError with the reply's status line; lower statuses reach the caller.
class RestRequest
{
public:
    RestRequest(RestClient *client, RestResponse *response);

    void setResource(const QString &resource) { m_resource = resource; }
    QString resource() const { return m_resource; }
    void setMethod(RestMethod method) { m_method = method; }
    RestMethod method() const { return m_method; }

    void clearParams()
    {
        m_params.clear();
        m_multipartBody.reset();
    }
    void addParam(const QString &name, const QString &value, RestParamKind kind);
    // A quoted-printable multipart body in place of any body fields.
    void setMultipartBody(const QpMultipartForm &form) { m_multipartBody = form; }

    // The address the request goes to, with its query string.
    QString fullUrl() const;
    void execute();

private:
    struct Param
    {
        QString name;
        QString value;
        RestParamKind kind;
    };
    bool formInQuery() const;

    RestClient *m_client;
    RestResponse *m_response;
    QString m_resource;
    RestMethod m_method = RestMethod::Get;
    std::vector<Param> m_params;
    std::optional<QpMultipartForm> m_multipartBody;
};

// A request with a client and response of its own, for the requests that share no REST
// components (the multipart posts, the NemoExpres PDF label). send() fails on a reply status
// of 400 or above with the reply's status line; lower statuses come back with the reply.
class StandaloneRequest
{
public:
    StandaloneRequest(const QString &baseUrl, const QString &resource, RestMethod method, const HttpTimeouts &timeouts);

    RestRequest &request() { return m_request; }
    HttpReply send();

private:
    RestClient m_client;
    RestResponse m_response;
    RestRequest m_request{&m_client, &m_response};
};

// POSTs a quoted-printable multipart body (through a request of its own) to the base address
// joined with the resource as RestRequest joins them; a transport failure or a reply status
// of 400 or above raises NetError (for a status, with the reply's status line).
HttpReply postMultipart(const QString &baseUrl, const QString &resource, const QpMultipartForm &form,
                        const HttpTimeouts &timeouts);
HttpReply postMultipart(const QString &url, const QpMultipartForm &form, const HttpTimeouts &timeouts);
