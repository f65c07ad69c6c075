#pragma once

#include <QString>

#include "platform/net/CurlSession.h"

// What a GET into a file brought.
struct FileFetch
{
    long status = 0;
    qint64 bodyBytes = 0;  // as written, after decoding
};

// Whether a reply without body bytes is stored as an empty file.
enum class EmptyBody
{
    Stored,
    Discarded
};

// GETs a URL into a file. The body is written to a temporary file beside the target and
// moved into place only when the reply's status is below `discardFrom` (by default: only a
// 2xx reply is kept) and, with EmptyBody::Discarded, it holds at least one byte, so a failed
// fetch never leaves a file under the target's name and the earlier file stays.
// Redirects are followed within CurlSession's limits.
// A transport failure raises NetError with the transport's message.
FileFetch httpGetToFile(const QString &url, const QString &filePath, const HttpTimeouts &timeouts = {},
                        long discardFrom = 300, EmptyBody emptyBody = EmptyBody::Stored);
