#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Plain libcurl requests for driving the courier sandbox, shaped like the program's requests.
struct PlainReply
{
    long status = 0;
    QByteArray body;
    QByteArray contentType;
    QString error; // the transport's message when the request failed
};

struct MultipartField
{
    QByteArray name;
    QByteArray value;
    enum Kind { Plain, QuotedPrintable, CsvFile } kind = Plain;
    QByteArray fileName = {};
};

class PlainCurl
{
public:
    explicit PlainCurl(const QString &caFile);

    PlainReply get(const QByteArray &url, const QList<QByteArray> &headers = {}) const;
    PlainReply del(const QByteArray &url, const QList<QByteArray> &headers = {}) const;
    // A POST without a body; withLength false leaves out the Content-Length header.
    PlainReply postEmpty(const QByteArray &url, const QList<QByteArray> &headers, bool withLength = true) const;
    PlainReply postForm(const QByteArray &url, const QList<QPair<QByteArray, QByteArray>> &fields) const;
    PlainReply postMultipart(const QByteArray &url, const QList<MultipartField> &fields,
                             const QList<QByteArray> &headers = {}) const;

    static QByteArray quotedPrintable(const QByteArray &value);

private:
    enum class Body { None, Empty, EmptyNoLength, Form, Multipart };
    PlainReply perform(const QByteArray &url, const char *method, const QList<QByteArray> &headers, Body body,
                       const QByteArray &form = {}, const QList<MultipartField> &fields = {}) const;

    QByteArray m_caFile;
};
