/*
 * Encodes text for URLs and form bodies with QUrl's percent-encoding, builds query strings and
 * service addresses, and applies a separate byte-by-byte encoding for DPD free-text fields.
 */
#include "platform/net/UrlEncoding.h"

#include <QUrl>

QByteArray percentEncode(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

QByteArray formEncode(const QString &value)
{
    // The blank is left out of the escaping and then becomes "+", so "a b+c" gives "a+b%2Bc".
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
    // For example, "x?" with a=1 gives "x?a=1", and "x?b=2" gives "x?b=2&a=1".
    if (address.endsWith(u'?') || address.endsWith(u'&'))
        return address + QString::fromLatin1(query);
    return address + (address.contains(u'?') ? u'&' : u'?') + QString::fromLatin1(query);
}

QString serviceAddress(const QString &protocol, const QString &host)
{
    return protocol + QStringLiteral("://") + host;
}

QByteArray dpdFreeTextEncode(const QString &value)
{
    static const char hex[] = "0123456789ABCDEF";
    static const QByteArray kept = QByteArrayLiteral("!$'()*-.@_");
    QByteArray out;
    // Works on the UTF-8 bytes, so "é" becomes "%C3%A9".
    for (const char c : value.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        // Unlike percentEncode, "~" is not kept and comes out as "%7E".
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || kept.contains(c)) {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}
