#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Percent-encoding of a value for a query string or a URL segment: the UTF-8 bytes, RFC 3986
// unreserved characters (letters, digits, "-", ".", "_", "~") as they are, every other
// byte as "%" and two upper-case hexadecimal digits.
QByteArray percentEncode(const QString &value);

// The same for an application/x-www-form-urlencoded body, where a blank is written "+".
QByteArray formEncode(const QString &value);

// Query fields, in order: name and value.
using QueryFields = QList<QPair<QString, QString>>;

// The address with the fields appended as its query, each name and value percent-encoded,
// joined by "&": directly behind an address that ends with "?" or "&", behind "&" when the
// address already holds a query, otherwise behind "?". No fields leave the address as it is.
QString addressWithQuery(const QString &address, const QueryFields &fields);

// A courier service's base address from its account's protocol and host (with any port and
// path): protocol + "://" + host, both as stored.
QString serviceAddress(const QString &protocol, const QString &host);

// The encoding of DPD's free-text request fields: ASCII letters, digits and ! $ ' ( ) * - . @ _
// stay as they are, a blank becomes "+", every other character "%" and two upper-case
// hexadecimal digits for each byte of its UTF-8 form ("~" included).
QByteArray dpdFreeTextEncode(const QString &value);
