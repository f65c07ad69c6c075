#include "platform/core/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <iconv.h>

#include <QList>
#include <QSysInfo>

#include "platform/core/AppError.h"

// No "//TRANSLIT": glibc takes its transliteration from the process's locale (LC_CTYPE), so the
// bytes written would depend on how the program was started. Look-alikes are chosen here instead.
namespace
{
    const QByteArray kUtf32 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-32LE" : "UTF-32BE";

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

        // Converts everything; for an input unit iconv cannot take (`skipUnit` bytes), whatever
        // `replace` gives for it is written in its place.
        template <typename Replace>
        QByteArray convert(const QByteArray &input, int skipUnit, Replace replace)
        {
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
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
                // EILSEQ or EINVAL: replace one unit of input
                const size_t skip = qMin(size_t(skipUnit), inLeft);
                out.append(replace(QByteArray(in, qsizetype(skip))));
                in += skip;
                inLeft -= skip;
                if (inLeft == 0)
                    break;
            }
            return out;
        }

        // The whole text converted, or nothing when any of it cannot be.
        std::optional<QByteArray> convertAll(const QByteArray &input)
        {
            bool complete = true;
            const QByteArray out = convert(input, 4, [&complete](const QByteArray &) {
                complete = false;
                return QByteArray();
            });
            if (!complete)
                return std::nullopt;
            return out;
        }

    private:
        iconv_t m_cd;
    };

    QByteArray toUtf32(const QString &text)
    {
        const QList<uint> ucs4 = text.toUcs4();
        return QByteArray(reinterpret_cast<const char *>(ucs4.constData()), ucs4.size() * 4);
    }

    // Romanian s and t with a comma below and with a cedilla stand for each other: most code
    // pages (WINDOWS-1250, ISO-8859-2) hold only the cedilla forms, ISO-8859-16 only the comma forms.
    QString pairedLetter(char32_t c)
    {
        switch (c) {
        case 0x0218: return QStringLiteral("\u015E");
        case 0x0219: return QStringLiteral("\u015F");
        case 0x021A: return QStringLiteral("\u0162");
        case 0x021B: return QStringLiteral("\u0163");
        case 0x015E: return QStringLiteral("\u0218");
        case 0x015F: return QStringLiteral("\u0219");
        case 0x0162: return QStringLiteral("\u021A");
        case 0x0163: return QStringLiteral("\u021B");
        default: return QString();
        }
    }

    // Typographic signs that older code pages lack, in plain ASCII.
    QString asciiSign(char32_t c)
    {
        switch (c) {
        case 0x2018: case 0x2019: case 0x201A: case 0x201B: return QStringLiteral("'");
        case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x00AB: case 0x00BB: return QStringLiteral("\"");
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: return QStringLiteral("-");
        case 0x20AC: return QStringLiteral("EUR");
        default: return QString();
        }
    }

    // The compatibility decomposition without its accents: "ā" gives "a", "ﬁ" gives "fi".
    QString plainForm(char32_t c)
    {
        const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
        QString plain;
        for (const QChar ch : decomposed)
            if (ch.category() != QChar::Mark_NonSpacing && ch.category() != QChar::Mark_Enclosing)
                plain += ch;
        return plain;
    }

    // The closest look-alike of a character the code page does not hold, or "?".
    QByteArray lookAlike(Converter &converter, const QByteArray &utf32Unit)
    {
        if (utf32Unit.size() == 4) {
            char32_t c = 0;
            memcpy(&c, utf32Unit.constData(), 4);
            for (const QString &candidate : {pairedLetter(c), plainForm(c), asciiSign(c)}) {
                if (candidate.isEmpty() || candidate == QString::fromUcs4(&c, 1))
                    continue;
                if (const std::optional<QByteArray> bytes = converter.convertAll(toUtf32(candidate)))
                    return *bytes;
            }
        }
        return converter.convertAll(toUtf32(QStringLiteral("?"))).value_or(QByteArrayLiteral("?"));
    }

    // An HTML numeric character reference ("&#x201C;") for a character the code page does not
    // hold: the page still shows that very character, and no look-alike "<", "&" or quote
    // can change the markup around it.
    QByteArray htmlReference(Converter &converter, const QByteArray &utf32Unit)
    {
        char32_t c = QChar::ReplacementCharacter;
        if (utf32Unit.size() == 4)
            memcpy(&c, utf32Unit.constData(), 4);
        const QString reference = QStringLiteral("&#x") + QString::number(uint(c), 16).toUpper() + u';';
        return converter.convertAll(toUtf32(reference)).value_or(reference.toLatin1());
    }
}

QByteArray encodeText(const QString &text, const QString &charset, Unmappable unmappable)
{
    // UTF-32 input lets a failed character be replaced as one whole unit
    Converter converter(charset.toLatin1(), kUtf32);
    Converter fallback(charset.toLatin1(), kUtf32);
    return converter.convert(toUtf32(text), 4, [&fallback, unmappable](const QByteArray &unit) {
        return unmappable == Unmappable::HtmlReference ? htmlReference(fallback, unit) : lookAlike(fallback, unit);
    });
}

QString textInCodePage(const QString &text, const QString &charset)
{
    const QByteArray bytes = encodeText(text, charset);
    Converter converter(kUtf32, charset.toLatin1());
    const QByteArray utf32 = converter.convert(bytes, 1, [](const QByteArray &) { return toUtf32(QString(QChar::ReplacementCharacter)); });
    // Character by character: QString::fromUtf8 and fromUcs4 would take a leading U+FEFF for
    // a byte-order mark and drop it.
    QString read;
    read.reserve(utf32.size() / 4);
    for (qsizetype i = 0; i + 4 <= utf32.size(); i += 4) {
        char32_t c = 0;
        memcpy(&c, utf32.constData() + i, 4);
        read += QChar::fromUcs4(c);
    }
    return read;
}

bool keepsAsciiApart(const QString &charset)
{
    QString ascii;
    for (char16_t c = 1; c < 0x80; ++c)
        ascii += QChar(c);
    if (encodeText(ascii, charset) != ascii.toLatin1() || decodeText(ascii.toLatin1(), charset) != ascii)
        return false;
    Converter converter(charset.toLatin1(), kUtf32);
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::optional<QByteArray> bytes = converter.convertAll(QByteArray(reinterpret_cast<const char *>(&c), 4));
        if (bytes && std::any_of(bytes->begin(), bytes->end(), [](char b) { return uchar(b) < 0x80; }))
            return false;
    }
    return true;
}

QString decodeText(const QByteArray &bytes, const QString &charset)
{
    Converter converter(QByteArrayLiteral("UTF-8"), charset.toLatin1());
    return QString::fromUtf8(converter.convert(bytes, 1, [](const QByteArray &) { return QByteArrayLiteral("\xEF\xBF\xBD"); }));
}
