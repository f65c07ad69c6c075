#pragma once

#include <QByteArray>
#include <QString>

// Percent-encoding of a value for a query string or a URL segment: the UTF-8 bytes, RFC 3986
// unreserved characters (letters, digits, "-", ".", "_", "~") as they are, every other
// byte as "%" and two upper-case hexadecimal digits.
QByteArray percentEncode(const QString &value);

// The same for an application/x-www-form-urlencoded body, where a blank is written "+".
QByteArray formEncode(const QString &value);

// The encoding of DPD's free-text request fields: ASCII letters, digits and ! $ ' ( ) * - . @ _
// stay as they are, a blank becomes "+", every other character "%" and two upper-case
// hexadecimal digits for each byte of its UTF-8 form ("~" included).
QByteArray dpdFreeTextEncode(const QString &value);
