#pragma once

#include <vector>

#include <QString>

typedef void CURL;
struct curl_mime;

// A multipart/form-data body whose text parts are declared "text/plain" and carry their
// UTF-8 value in quoted-printable form, and whose file parts carry the file's bytes
// unchanged ("Content-Transfer-Encoding: binary"). Sent with a Content-Length, by a request
// (postMultipart() in RestClient.h).
class QpMultipartForm
{
public:
    void addText(const QString &name, const QString &value);
    // The part's file name is the file's name without its folder.
    void addFile(const QString &name, const QString &filePath, const QString &contentType);

    // The body as libcurl's MIME structure on a handle; the caller frees it. Raises AppError
    // for a file part whose file cannot be read.
    curl_mime *buildMime(CURL *curl) const;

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
