/*
 * Writes document keys as a compact JSON array by hand and reads back only that same shape.
 * documentKeyArray builds each object member by member through appendMember, which escapes the
 * text with appendEscaped and takes the date from isoDate. readDocumentKeyArray runs Reader, a
 * position cursor over the caller's string. Reader accepts only the writer's layout: no blanks,
 * members in the order dataDoc, tipDoc, nrDoc, and nothing after the closing bracket. An invalid
 * date is written as an empty string, and an empty string reads back as an invalid QDate.
 */
#include "platform/core/DocumentKey.h"

namespace {

void appendEscaped(QString &out, const QString &text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '/': out += QLatin1String("\\/"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default:
            // The other control characters have no short escape; written raw they would make
            // the array invalid JSON, which the database refuses.
            if (c.unicode() < 0x20)
                out += QString::asprintf("\\u%04x", unsigned(c.unicode()));
            else
                out += c;
            break;
        }
    }
}

// An invalid date gives the empty string, which object() turns back into an invalid QDate; a day
// of 5 is written as 05.
QString isoDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    // Formatted by hand so that neither locale nor calendar settings can touch it
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

// Writes "name":"value" with no blanks, the exact sequence member() expects; the name is not
// escaped, and the callers pass plain literals only.
void appendMember(QString &out, const char *name, const QString &value)
{
    out += QLatin1Char('"');
    out += QLatin1String(name);
    out += QLatin1String("\":\"");
    appendEscaped(out, value);
    out += QLatin1Char('"');
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// A strict cursor over the writer's shape: no blanks between tokens, members in order.
class Reader
{
public:
    explicit Reader(const QString &text) : m_text(text) {}

    // Accepts "[]" or one or more objects separated by commas. Any trailing character, even a
    // blank, gives nothing rather than a partial list.
    std::optional<QList<DocumentKey>> array()
    {
        QList<DocumentKey> keys;
        if (!take('['))
            return std::nullopt;
        if (take(']'))
            return atEnd() ? std::optional(keys) : std::nullopt;
        do {
            std::optional<DocumentKey> key = object();
            if (!key)
                return std::nullopt;
            keys.append(*key);
        } while (take(','));
        if (!take(']') || !atEnd())
            return std::nullopt;
        return keys;
    }

private:
    std::optional<DocumentKey> object()
    {
        std::optional<QString> date, tip, nr;
        if (!take('{') || !(date = member("dataDoc")) || !take(',') || !(tip = member("tipDoc"))
            || !take(',') || !(nr = member("nrDoc")) || !take('}'))
            return std::nullopt;
        DocumentKey key{QDate(), *tip, *nr};
        if (!date->isEmpty()) {
            // The length and dash positions require the zero-padded four-digit-year layout that
            // isoDate writes; the day must also exist, so the 31st of April fails the validity
            // check below.
            if (date->size() != 10 || date->at(4) != QLatin1Char('-') || date->at(7) != QLatin1Char('-'))
                return std::nullopt;
            key.dataDoc = QDate::fromString(*date, QStringLiteral("yyyy-MM-dd"));
            if (!key.dataDoc.isValid())
                return std::nullopt;
        }
        return key;
    }

    // Reads the key string, requires it to equal name exactly and be followed by a colon, then
    // reads the value; a member out of order fails here.
    std::optional<QString> member(const char *name)
    {
        const std::optional<QString> found = string();
        if (!found || *found != QLatin1String(name) || !take(':'))
            return std::nullopt;
        return string();
    }

    std::optional<QString> string()
    {
        if (!take('"'))
            return std::nullopt;
        QString out;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == QLatin1Char('"'))
                return out;
            if (c != QLatin1Char('\\')) {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                return std::nullopt;
            const QChar e = m_text.at(m_pos++);
            switch (e.unicode()) {
            case '"': case '\\': case '/': out += e; break;
            case 'b': out += QLatin1Char('\b'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 'u': {
                char16_t code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = m_pos < m_text.size() ? hexDigit(m_text.at(m_pos++)) : -1;
                    if (digit < 0)
                        return std::nullopt;
                    // For "0041" the digits give 0, then 0, then 4, then 4*16+1 = 65, the letter
                    // A.
                    code = char16_t(code * 16 + digit);
                }
                out += QChar(code);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Advances only on a match, so a failed take leaves the position for the next test, as array()
    // does with ']' before trying an object.
    bool take(char c)
    {
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char(c)) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool atEnd() const { return m_pos == m_text.size(); }

    // Only a reference: the Reader must not outlive the text, and the temporary in
    // readDocumentKeyArray lives only for that one call.
    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

QString documentKeyArray(const QList<DocumentKey> &keys)
{
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += QLatin1Char('{');
        appendMember(out, "dataDoc", isoDate(keys[i].dataDoc));
        out += QLatin1Char(',');
        appendMember(out, "tipDoc", keys[i].tipDoc);
        out += QLatin1Char(',');
        appendMember(out, "nrDoc", keys[i].nrDoc);
        out += QLatin1Char('}');
    }
    out += QLatin1Char(']');
    return out;
}

std::optional<QList<DocumentKey>> readDocumentKeyArray(const QString &text)
{
    return Reader(text).array();
}
