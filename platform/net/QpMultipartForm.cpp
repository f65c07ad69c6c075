/*
 * Collects form parts in the order added and turns them into a libcurl MIME structure on demand.
 * Text parts are encoded to quoted-printable here; file parts are given to libcurl by path, to
 * read while sending. Each buildMime() call builds a fresh structure that the caller owns.
 */
#include "platform/net/QpMultipartForm.h"

#include <memory>

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include "platform/core/AppError.h"
#include "platform/net/QuotedPrintable.h"

namespace
{
    struct MimeDeleter
    {
        // Lets the unique_ptr free a half-built structure when a file part throws.
        void operator()(curl_mime *mime) const { curl_mime_free(mime); }
    };

    curl_slist *partHeader(const char *line)
    {
        // A one-line list; curl_mime_headers is told to take it over, so libcurl frees it with the
        // part.
        return curl_slist_append(nullptr, line);
    }
}

void QpMultipartForm::addText(const QString &name, const QString &value)
{
    // An empty file path marks a text part; buildMime tells the two kinds apart by the path alone.
    m_parts.push_back({name, value, QString(), QString()});
}

void QpMultipartForm::addFile(const QString &name, const QString &filePath, const QString &contentType)
{
    m_parts.push_back({name, QString(), filePath, contentType});
}

QString QpMultipartForm::contentTypeFor(const QString &fileName)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    // An extension the database does not know gives "application/octet-stream".
    return type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
}

curl_mime *QpMultipartForm::buildMime(CURL *curl) const
{
    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(curl));
    for (const Part &p : m_parts) {
        curl_mimepart *part = curl_mime_addpart(mime.get());
        curl_mime_name(part, p.name.toUtf8().constData());
        if (p.filePath.isEmpty()) {
            // encoded here rather than by libcurl's encoder, which would drop the Content-Length
            const QByteArray encoded = quotedPrintable(p.value.toUtf8());
            // libcurl copies the data, so the local encoded bytes may go once the call returns.
            curl_mime_data(part, encoded.constData(), size_t(encoded.size()));
            curl_mime_type(part, "text/plain");
            curl_mime_headers(part, partHeader("Content-Transfer-Encoding: quoted-printable"), 1);
        } else {
            // Checked first so that a missing or unreadable file raises AppError naming it before
            // libcurl is asked.
            if (!QFileInfo(p.filePath).isReadable())
                throw AppError(QStringLiteral("Cannot open file %1").arg(p.filePath));
            // curl_mime_filedata also sets the part's file name to the file's base name.
            if (curl_mime_filedata(part, QFile::encodeName(p.filePath).constData()) != CURLE_OK)
                throw AppError(QStringLiteral("Cannot open file %1").arg(p.filePath));
            curl_mime_type(part, p.contentType.toUtf8().constData());
            curl_mime_headers(part, partHeader("Content-Transfer-Encoding: binary"), 1);
        }
    }
    // Ownership passes to the caller, who frees the structure with curl_mime_free.
    return mime.release();
}
