#pragma once

#include <QByteArray>

// Quoted-printable form of bytes (RFC 2045): printable ASCII but "=" as it is, "=" and other
// bytes as "=XX"; a blank or tab at a line's end is escaped; CR LF stays a line break; lines
// are kept to 76 characters with soft breaks ("=" CR LF).
QByteArray quotedPrintable(const QByteArray &bytes);
