#pragma once

#include <QByteArray>
#include <QString>

#include "platform/net/CurlSession.h"

// Reads a reply body through one of the three ways the HTTP layer offers, named by `client`:
// "rest" (a RestRequest on `url`), "file" (httpGetToFile into `target`) or "multipart" (a
// multipart POST with one field). Returns the body as the caller gets it: for a file, the
// bytes under `target` afterwards. Failures raise as the layer raises them.
QByteArray fetchBody(const QString &client, const QString &url, const QString &target, const HttpTimeouts &timeouts = {});
