/*
 * Turns PostgreSQL's text-format results into typed QVariants and back into display text. A
 * column's type OID picks a FieldType, and decodeServerValue then parses the server's bytes for
 * that type, with special handling for money amounts, timestamps with zones and blank-padded
 * character columns. plainNumber reads numbers without any locale, while textAsFloat and
 * variantAsText use the current QLocale for what the user types and sees. PgField is a handle of
 * query and column index: every read and write goes through the query's field definition and
 * current row.
 */
#include "platform/db/PgField.h"

#include <charconv>
#include <cstdlib>

#include <QLocale>

#include "platform/core/AppError.h"
#include "platform/core/NumberText.h"
#include "platform/db/PgQuery.h"

namespace
{
    constexpr unsigned bpcharOid = 1042;
    constexpr unsigned moneyOid = 790;
}

FieldType fieldTypeFromOid(unsigned oid)
{
    switch (oid) {
    case 16: return FieldType::Boolean;
    case 20: case 21: case 23: case 26: return FieldType::Integer;
    case 700: case 701: case 1700: case moneyOid: return FieldType::Float;
    case 1082: return FieldType::Date;
    case 1114: case 1184: return FieldType::DateTime;
    default: return FieldType::String;
    }
}

namespace
{
    QDateTime parseTimestamp(const QString &text)
    {
        // "2026-12-12 09:37:28.123+02" or without zone; Qt wants a 'T' and "+02:00".
        QString s = text;
        // Index 10 is the space between the date and the time.
        s.replace(10, 1, u'T');
        // The date's own dashes lie at indexes 4 and 7, so only a sign after index 10 is taken as
        // a zone offset.
        const qsizetype zone = std::max(s.lastIndexOf(u'+'), s.lastIndexOf(u'-'));
        if (zone > 10) {
            const QString offset = s.mid(zone + 1);
            if (offset.size() == 2)
                s += QStringLiteral(":00");
            QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
            // A value with a zone is given in the machine's local time.
            return dt.toLocalTime();
        }
        return QDateTime::fromString(s, Qt::ISODateWithMs);
    }

    // Money comes in the server's currency format: "$1,234.56", "-1.234,56 lei", "($5.00)".
    // Of the separators between digits the last is the decimal point, unless a group of exactly
    // three digits follows it (then it groups thousands of an amount without a fraction).
    double moneyValue(const char *text, int length)
    {
        QByteArray digits;
        qsizetype decimalAt = -1;
        bool separator = false;
        bool negative = false;
        for (int i = 0; i < length; ++i) {
            const char c = text[i];
            if (c >= '0' && c <= '9') {
                // A digit following a separator after earlier digits marks a possible decimal
                // point, and each later one replaces it. In "$1,234.56" the last mark falls before
                // "56", giving 1234.56. In "$1,234" exactly three digits follow it, so no point is
                // inserted and the value is 1234.
                if (separator && !digits.isEmpty())
                    decimalAt = digits.size();
                separator = false;
                digits += c;
            } else {
                separator = c == '.' || c == ',';
                // A minus sign or an opening parenthesis anywhere makes the amount negative, as in
                // "($5.00)".
                negative = negative || c == '-' || c == '(';
            }
        }
        if (decimalAt >= 0 && digits.size() - decimalAt != 3)
            digits.insert(decimalAt, '.');
        const double value = plainNumber(digits.constData(), int(digits.size()));
        return negative ? -value : value;
    }
}

double plainNumber(const char *text, int length, bool *ok)
{
    // Independent of the C library's locale, which a Qt program takes from the environment.
    double value = 0;
    const char *begin = text;
    // std::from_chars does not accept a leading '+', so it is skipped here.
    if (length > 0 && *begin == '+')
        ++begin;
    const auto [end, error] = std::from_chars(begin, text + length, value);
    // The whole text must be a number: "1.5x" and an empty text both give 0 with ok false.
    const bool read = error == std::errc() && end == text + length && begin != end;
    if (ok)
        *ok = read;
    return read ? value : 0.0;
}

int unpaddedLength(unsigned typeOid, const char *text, int length)
{
    // Only blank-padded character columns lose their trailing spaces; other text keeps them.
    if (typeOid == bpcharOid)
        while (length > 0 && text[length - 1] == ' ')
            --length;
    return length;
}

QVariant decodeServerValue(FieldType type, unsigned typeOid, const char *text, int length)
{
    switch (type) {
    case FieldType::Boolean:
        // The server writes booleans as 't' or 'f', so only the first byte is looked at.
        return QVariant(text[0] == 't');
    case FieldType::Integer:
        return QVariant(qlonglong(std::strtoll(text, nullptr, 10)));
    case FieldType::Float:
        if (typeOid == moneyOid)
            return QVariant(moneyValue(text, length));
        return QVariant(plainNumber(text, length));
    case FieldType::Date:
        return QVariant(QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    case FieldType::DateTime:
        return QVariant(parseTimestamp(QString::fromLatin1(text, length)));
    case FieldType::String:
        break;
    }
    // Types with no case of their own are read as UTF-8 text.
    return QVariant(QString::fromUtf8(text, unpaddedLength(typeOid, text, length)));
}

bool variantAsBoolean(const QVariant &value)
{
    if (value.isNull())
        return false;
    if (value.typeId() != QMetaType::QString)
        return value.toBool();
    const QString text = value.toString();
    // Text counts as true when its first character is T, t, Y or y, so "Yes" and "true" are true
    // and "1" is false.
    return !text.isEmpty() && QStringLiteral("TtYy").contains(text[0]);
}

double textAsFloat(const QString &text, bool *ok)
{
    // The user's locale is tried first, and the locale-free reading is the fallback. ok is written
    // on both paths and must point somewhere.
    const double d = QLocale().toDouble(text, ok);
    if (*ok)
        return d;
    const QByteArray plain = text.trimmed().toLatin1();
    return plainNumber(plain.constData(), int(plain.size()), ok);
}

QString variantAsText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QLocale locale;
    switch (value.typeId()) {
    case QMetaType::Double:
        return generalNumberText(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A timestamp at exactly midnight is shown as its date alone.
        if (dt.time() == QTime(0, 0))
            return locale.toString(dt.date(), QLocale::ShortFormat);
        return locale.toString(dt, QLocale::ShortFormat);
    }
    default:
        return value.toString();
    }
}

PgField::PgField(PgQuery *query, int column)
    : m_query(query)
    , m_column(column)
{
}

// Each accessor looks up the query's field definition by column index on every call, so the handle
// follows the query's current row.
QString PgField::fieldName() const { return m_query->fieldDef(m_column).name; }
FieldType PgField::dataType() const { return m_query->fieldDef(m_column).type; }
QVariant PgField::value() const { return m_query->currentValue(m_column); }
bool PgField::isNull() const { return value().isNull(); }
QString PgField::asString() const { return variantAsText(value()); }

void PgField::requireValue(const char *asWhat) const
{
    if (isNull())
        throw DbError(QStringLiteral("Field '%1' is null and cannot be read as %2").arg(fieldName(), QLatin1String(asWhat)));
}

double PgField::asFloat() const
{
    // A null raises instead of reading as zero.
    requireValue("a number");
    const QVariant v = value();
    // Text values are parsed as numbers, first in the locale and then locale-free. Anything
    // unreadable raises with the text in the message.
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = textAsFloat(v.toString(), &ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    return v.toDouble();
}

qlonglong PgField::asLargeInt() const
{
    requireValue("a number");
    // Non-numeric values follow QVariant's own conversion, which gives 0 when it fails.
    return value().toLongLong();
}

int PgField::asInteger() const { return int(asLargeInt()); }

bool PgField::asBoolean() const
{
    // A null reads as false and never raises.
    return variantAsBoolean(value());
}

QDate PgField::asDate() const
{
    const QVariant v = value();
    // A timestamp gives its date and drops its time, while a date gives itself.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QDateTime PgField::asDateTime() const
{
    const QVariant v = value();
    // A date gives its start of day in local time.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

void PgField::setValue(const QVariant &value)
{
    // Read-only fields refuse writes before the query sees the value.
    if (readOnly())
        throw DbError(QStringLiteral("Field '%1' cannot be modified").arg(fieldName()));
    m_query->setCurrentValue(m_column, value);
}

void PgField::clear() { setValue(QVariant()); }
bool PgField::readOnly() const { return m_query->fieldDef(m_column).readOnly; }
void PgField::setReadOnly(bool readOnly) { m_query->fieldDef(m_column).readOnly = readOnly; }
bool PgField::required() const { return m_query->fieldDef(m_column).required; }
void PgField::setRequired(bool required) { m_query->fieldDef(m_column).required = required; }
