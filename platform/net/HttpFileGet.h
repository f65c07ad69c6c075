#pragma once

#include <QString>

#include "platform/net/CurlSession.h"

// GETs a URL into a file. The body is written to a temporary file beside the target and
// moved into place only when the reply's status is below `discardFrom` (by default: only a
// 2xx reply is kept), so a failed fetch never leaves a file under the target's name.
// Redirects are followed within CurlSession's limits.
// Returns the reply's status code; a transport failure raises NetError with the transport's
// message.
long httpGetToFile(const QString &url, const QString &filePath, const HttpTimeouts &timeouts = {},
                   long discardFrom = 300);
