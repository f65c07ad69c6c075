#pragma once

#include <QString>

#include "platform/net/CurlSession.h"
#include "platform/net/HttpReply.h"

// GETs an address into memory. A transport failure or a reply status of 400 or above raises
// NetError (for a status, with the reply's status line).
HttpReply httpGet(const QString &url, const HttpTimeouts &timeouts);
