#pragma once

#include <QByteArray>

// Decodes a quoted-printable body as a receiving server does: "=XX" is the byte XX, "=" at
// the end of a line (before CR LF) a soft line break; an "=" followed by anything else
// stays as it is.
QByteArray decodeQuotedPrintable(const QByteArray &encoded);
