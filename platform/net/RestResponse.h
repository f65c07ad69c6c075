#pragma once

#include <QByteArray>
#include <QString>

#include "platform/net/HttpReply.h"

// The reply of the last execution of a RestRequest.
class RestResponse
{
public:
    long statusCode() const { return m_reply.status; }
    QByteArray statusLine() const { return m_reply.statusLine; }
    // The body as text, decoded with the charset the reply declares (UTF-8 when none).
    QString content() const { return m_reply.text(); }
    QByteArray rawBytes() const { return m_reply.body; }
    QByteArray headerValue(const QByteArray &name) const { return m_reply.headerValue(name); }
    const HttpReply &reply() const { return m_reply; }

    void setReply(const HttpReply &reply) { m_reply = reply; }
    void clear() { m_reply = HttpReply(); }

private:
    HttpReply m_reply;
};
