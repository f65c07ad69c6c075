/*
 * Sends one HTTP request at a time through libcurl's easy interface and returns the status, body,
 * content type and any transport error as a PlainReply. Each public verb only picks a Body mode,
 * and for forms builds the encoded text, then hands over to perform. perform sets up a fresh
 * handle for each call, runs it to completion and frees everything it created. The CA file given
 * to the constructor is set as the CA bundle on every request, and quotedPrintable also encodes
 * the multipart parts marked QuotedPrintable.
 */
#include "tests/sandbox/PlainCurl.h"

#include <curl/curl.h>

namespace
{
    // libcurl write callback: appends each chunk to the QByteArray passed as WRITEDATA and reports
    // the whole chunk as taken, since returning fewer bytes makes libcurl abort the transfer with
    // a write error.
    size_t collect(char *data, size_t size, size_t count, void *target)
    {
        static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
        return size * count;
    }
}

PlainCurl::PlainCurl(const QString &caFile)
    : m_caFile(caFile.toLocal8Bit())
{
}

PlainReply PlainCurl::get(const QByteArray &url, const QList<QByteArray> &headers) const
{
    return perform(url, "GET", headers, Body::None);
}

PlainReply PlainCurl::del(const QByteArray &url, const QList<QByteArray> &headers) const
{
    return perform(url, "DELETE", headers, Body::None);
}

// withLength true sends an empty body with a zero length; false sends a bare POST with no length
// header at all (see the EmptyNoLength case in perform).
PlainReply PlainCurl::postEmpty(const QByteArray &url, const QList<QByteArray> &headers, bool withLength) const
{
    return perform(url, "POST", headers, withLength ? Body::Empty : Body::EmptyNoLength);
}

PlainReply PlainCurl::postForm(const QByteArray &url, const QList<QPair<QByteArray, QByteArray>> &fields) const
{
    // Pairs are joined with "&" and both sides are percent-encoded, e.g.
    // {("user_pass","p=ss"),("nr","12")} becomes user_pass=p%3Dss&nr=12.
    QByteArray form;
    for (const auto &[name, value] : fields)
        form += (form.isEmpty() ? "" : "&") + name.toPercentEncoding() + '=' + value.toPercentEncoding();
    return perform(url, "POST", {"Content-Type: application/x-www-form-urlencoded"}, Body::Form, form);
}

PlainReply PlainCurl::postMultipart(const QByteArray &url, const QList<MultipartField> &fields,
                                    const QList<QByteArray> &headers) const
{
    return perform(url, "POST", headers, Body::Multipart, {}, fields);
}

// Each byte outside printable ASCII, and "=" itself, becomes "=" plus two upper-case hex digits;
// e.g. "p=ss" gives "p=3Dss", and byte 0x05 gives "=05" thanks to rightJustified.
QByteArray PlainCurl::quotedPrintable(const QByteArray &value)
{
    QByteArray out;
    for (const char c : value) {
        const uchar u = uchar(c);
        if (u == '=' || u < 32 || u > 126)
            out += '=' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

PlainReply PlainCurl::perform(const QByteArray &url, const char *method, const QList<QByteArray> &headers, Body body,
                              const QByteArray &form, const QList<MultipartField> &fields) const
{
    PlainReply reply;
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_CAINFO, m_caFile.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    // Caps each request at 30 seconds, so a server that stops answering fails the test with an
    // error instead of hanging it.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_slist *list = nullptr;
    for (const QByteArray &h : headers)
        list = curl_slist_append(list, h.constData());
    curl_mime *mime = nullptr;
    switch (body) {
    case Body::None:
        // GET and DELETE go out as a custom method word with no body.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
        break;
    case Body::Empty:
        // An empty POSTFIELDS with size 0 makes libcurl send a POST carrying "Content-Length: 0".
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
        break;
    case Body::EmptyNoLength:
        // Only the method word is replaced; with no post fields set, libcurl sends a POST with
        // neither a body nor a Content-Length header.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
        break;
    case Body::Form:
        // libcurl does not copy POSTFIELDS, so form must stay alive until curl_easy_perform
        // returns, which it does because it is a parameter of this call.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(form.size()));
        break;
    case Body::Multipart:
        mime = curl_mime_init(curl);
        for (const MultipartField &f : fields) {
            curl_mimepart *part = curl_mime_addpart(mime);
            curl_mime_name(part, f.name.constData());
            curl_slist *partHeaders = nullptr;
            if (f.kind == MultipartField::QuotedPrintable) {
                // curl_mime_data copies the bytes, so the local encoded buffer may go out of scope
                // at the end of the iteration.
                const QByteArray encoded = quotedPrintable(f.value);
                curl_mime_data(part, encoded.constData(), size_t(encoded.size()));
                curl_mime_type(part, "text/plain");
                partHeaders = curl_slist_append(partHeaders, "Content-Transfer-Encoding: quoted-printable");
            } else {
                curl_mime_data(part, f.value.constData(), size_t(f.value.size()));
            }
            // A CsvFile part keeps its raw value from the else branch and adds a file name, the
            // text/csv type and binary transfer encoding.
            if (f.kind == MultipartField::CsvFile) {
                curl_mime_filename(part, f.fileName.constData());
                curl_mime_type(part, "text/csv");
                partHeaders = curl_slist_append(partHeaders, "Content-Transfer-Encoding: binary");
            }
            // Passing 1 gives the part ownership of the header list, so the list is freed with the
            // MIME tree.
            if (partHeaders)
                curl_mime_headers(part, partHeaders, 1);
        }
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        break;
    }
    // Set after the switch so the caller's headers, including the form's Content-Type, apply to
    // every body mode.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    const CURLcode rc = curl_easy_perform(curl);
    // A failed transfer still yields a reply: error holds libcurl's text, and the status read next
    // is 0 when no response arrived.
    if (rc != CURLE_OK)
        reply.error = QString::fromUtf8(curl_easy_strerror(rc));
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    char *type = nullptr;
    // The content-type string belongs to the handle, so it is copied into the reply before
    // curl_easy_cleanup; when the header is absent the pointer stays null and contentType is
    // empty.
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    reply.contentType = type;
    // curl_mime_free accepts the null that the non-multipart modes leave behind.
    curl_mime_free(mime);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return reply;
}
