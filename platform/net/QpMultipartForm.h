#pragma once

#include <vector>

#include <QString>

#include "platform/net/CurlSession.h"
#include "platform/net/HttpReply.h"

// A multipart/form-data body whose text parts are declared "text/plain" and carry their
// UTF-8 value in quoted-printable form, and whose file parts carry the file's bytes
// unchanged ("Content-Transfer-Encoding: binary"). Sent with a Content-Length.
class QpMultipartForm
{
public:
    void addText(const QString &name, const QString &value);
    // The part's file name is the file's name without its folder.
    void addFile(const QString &name, const QString &filePath, const QString &contentType);

    // POSTs the body; a transport failure or a reply status of 400 or above raises
    // NetError (for a status, with the reply's status line).
    HttpReply post(const QString &url, const HttpTimeouts &timeouts) const;

    // The content type the system registers for a file name's extension,
    // "application/octet-stream" when none is registered.
    static QString contentTypeFor(const QString &fileName);

private:
    struct Part
    {
        QString name;
        QString value;  // text parts
        QString filePath;  // file parts
        QString contentType;
    };
    std::vector<Part> m_parts;
};
