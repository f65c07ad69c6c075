#include "platform/core/CodePage.h"

#include <cerrno>

#include <iconv.h>

#include <QList>
#include <QSysInfo>

#include "platform/core/AppError.h"

namespace
{
    class Converter
    {
    public:
        Converter(const QByteArray &to, const QByteArray &from)
            : m_cd(iconv_open(to.constData(), from.constData()))
        {
            if (m_cd == iconv_t(-1))
                throw AppError(QStringLiteral("Unknown character set: %1 to %2")
                                   .arg(QString::fromLatin1(from), QString::fromLatin1(to)));
        }
        ~Converter() { iconv_close(m_cd); }
        Converter(const Converter &) = delete;
        Converter &operator=(const Converter &) = delete;

        // Converts everything; an input sequence iconv cannot take is skipped and
        // `replacement` written in its place.
        QByteArray convert(const QByteArray &input, const QByteArray &replacement, int skipUnit)
        {
            QByteArray out;
            out.reserve(input.size() * 2 + 16);
            char *in = const_cast<char *>(input.constData());
            size_t inLeft = size_t(input.size());
            char buffer[4096];
            while (true) {
                char *outPtr = buffer;
                size_t outLeft = sizeof buffer;
                const size_t rc = iconv(m_cd, inLeft ? &in : nullptr, &inLeft, &outPtr, &outLeft);
                out.append(buffer, qsizetype(outPtr - buffer));
                if (rc != size_t(-1)) {
                    if (inLeft == 0)
                        break;
                    continue;
                }
                if (errno == E2BIG)
                    continue;
                // EILSEQ or EINVAL: skip one unit of input and write the replacement
                out.append(replacement);
                const size_t skip = qMin(size_t(skipUnit), inLeft);
                in += skip;
                inLeft -= skip;
                if (inLeft == 0)
                    break;
            }
            return out;
        }

    private:
        iconv_t m_cd;
    };
}

QByteArray encodeText(const QString &text, const QString &charset)
{
    // UTF-32 input lets a failed character be skipped as one whole unit
    const QList<uint> ucs4 = text.toUcs4();
    const QByteArray utf32(reinterpret_cast<const char *>(ucs4.constData()), ucs4.size() * 4);
    const QByteArray native = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-32LE" : "UTF-32BE";
    Converter converter(charset.toLatin1() + "//TRANSLIT", native);
    return converter.convert(utf32, QByteArrayLiteral("?"), 4);
}

QString decodeText(const QByteArray &bytes, const QString &charset)
{
    Converter converter(QByteArrayLiteral("UTF-8"), charset.toLatin1());
    return QString::fromUtf8(converter.convert(bytes, QByteArrayLiteral("\xEF\xBF\xBD"), 1));
}
