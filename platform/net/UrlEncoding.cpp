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
