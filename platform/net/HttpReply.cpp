/*
 * Reads header values and the body as text from a received HttpReply, and turns a failing status
 * into NetError.
 */
#include "platform/net/HttpReply.h"

#include "platform/core/AppError.h"
#include "platform/core/CodePage.h"

QByteArray HttpReply::headerValue(const QByteArray &name) const
{
    for (const QByteArray &line : headers) {
        const qsizetype colon = line.indexOf(':');
        // colon > 0 skips nameless lines; the first matching line wins, and repeated headers are
        // not joined.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

QString HttpReply::charset() const
{
    const QList<QByteArray> parts = headerValue("Content-Type").split(';');
    // Index 0 is the media type and is skipped. For example "text/html; Charset=\"ISO-8859-2\""
    // yields ISO-8859-2, its quotes removed.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        if (part.toLower().startsWith("charset=")) {
            QByteArray value = part.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return QString::fromLatin1(value);
        }
    }
    return QString();
}

QString HttpReply::text() const
{
    const QString declared = charset();
    // The comparison ignores case, so "UTF-8" also takes this path.
    if (declared.isEmpty() || declared.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(body);
    try {
        return decodeText(body, declared);
    } catch (const AppError &) {
        // A set no converter knows is read as if none were declared: the reply of a request
        // the courier has already carried out must stay readable.
        return QString::fromUtf8(body);
    }
}

// The status line, for example "HTTP/1.1 503 Service Unavailable", is the whole message.
void failOnStatusFrom(const HttpReply &reply, long minimum)
{
    if (reply.status >= minimum)
        throw NetError(QString::fromUtf8(reply.statusLine));
}
