#include "platform/db/PgParams.h"

#include <QDate>
#include <QDateTime>

#include "platform/core/AppError.h"

void PgParams::setValue(const QString &name, const QVariant &value)
{
    const QString key = name.toLower();
    for (auto &entry : m_values) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_values.emplace_back(key, value);
}

QVariant PgParams::value(const QString &name) const
{
    const QString key = name.toLower();
    for (const auto &entry : m_values)
        if (entry.first == key)
            return entry.second;
    return {};
}

bool PgParams::contains(const QString &name) const
{
    const QString key = name.toLower();
    for (const auto &entry : m_values)
        if (entry.first == key)
            return true;
    return false;
}

void PgParams::clear()
{
    m_values.clear();
}

QByteArray PgParams::toServerText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QDateTime: {
        // With its offset from UTC: a timestamptz column takes the same instant whatever the
        // session's time zone, a timestamp or date column ignores the offset.
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return QByteArray();
        return dt.toOffsetFromUtc(dt.offsetFromUtc()).toString(Qt::ISODateWithMs).toUtf8();
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', 17);
    default:
        return value.toString().toUtf8();
    }
}

std::vector<QByteArray> PgParams::bind(const PgStatement &statement, std::vector<const char *> &pointers) const
{
    const QStringList &names = statement.parameterNames();
    // Each name becomes a "$n" of its own: one written beside them would take another's value.
    if (!names.isEmpty() && !statement.placeholder().isEmpty())
        throw DbError(QStringLiteral("The statement holds both the placeholder \"%1\" and the parameter \":%2\"; "
                                     "its values are bound by name only: %3")
                          .arg(statement.placeholder(), names.first(), statement.sql()));
    std::vector<QByteArray> texts(names.size());
    std::vector<bool> isNull(names.size(), false);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QVariant v = value(names[i]);
        // A date or time that holds none (a window's parameter never set) is SQL NULL, never "".
        isNull[i] = !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QDate && !v.toDate().isValid())
                    || (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid());
        if (!isNull[i])
            texts[i] = toServerText(v);
    }
    // Pointers are taken once the vector is complete, so none of them moves afterwards;
    // an empty text still binds "" (a pointer to the terminating zero), never NULL.
    static const char empty[] = "";
    pointers.assign(texts.size(), nullptr);
    for (size_t i = 0; i < texts.size(); ++i)
        if (!isNull[i])
            pointers[i] = texts[i].isEmpty() ? empty : texts[i].constData();
    return texts;
}
