#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One HTTP reply as received.
struct HttpReply
{
    long status = 0;
    QByteArray statusLine;  // "HTTP/1.1 404 Not Found"
    QList<QByteArray> headers;  // every header line of the reply
    QByteArray body;

    // The value of a header (first match, name without regard to case); empty when absent.
    QByteArray headerValue(const QByteArray &name) const;
    // The charset that the Content-Type header declares; empty when it declares none.
    QString charset() const;
    // The body decoded with the declared charset, UTF-8 when none is declared or when the
    // declared one is unknown.
    QString text() const;
};

// Raises NetError with the status line when the reply's status is at least `minimum`.
void failOnStatusFrom(const HttpReply &reply, long minimum);
