#include "platform/net/UrlEncoding.h"

#include <QUrl>

QByteArray percentEncode(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

QByteArray formEncode(const QString &value)
{
    return QUrl::toPercentEncoding(value, QByteArrayLiteral(" ")).replace(' ', '+');
}

QString addressWithQuery(const QString &address, const QueryFields &fields)
{
    QByteArray query;
    for (const auto &[name, value] : fields) {
        if (!query.isEmpty())
            query += '&';
        query += percentEncode(name) + '=' + percentEncode(value);
    }
    if (query.isEmpty())
        return address;
    if (address.endsWith(u'?') || address.endsWith(u'&'))
        return address + QString::fromLatin1(query);
    return address + (address.contains(u'?') ? u'&' : u'?') + QString::fromLatin1(query);
}

QString serviceAddress(const QString &protocol, const QString &host)
{
    return protocol + QStringLiteral("://") + host;
}
