#include "platform/core/JsonText.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>

#include "platform/core/AppError.h"

std::optional<QJsonObject> parseJsonObject(const QString &text)
{
    QJsonParseError error;
    // QJsonDocument only takes objects and arrays at the top; wrap to accept any value
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArrayLiteral("[") + text.toUtf8() + QByteArrayLiteral("]"), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    const QJsonValue value = doc.array().at(0);
    if (!value.isObject())
        throw AppError(QStringLiteral("The JSON value is not an object: %1").arg(text.left(200)));
    return value.toObject();
}

std::optional<QJsonValue> jsonMember(const QJsonObject &object, const QString &name)
{
    // Qt 6.4's look-up can miss a name that mixes Latin-1 and other letters (for example
    // "\u00C3" followed by sixteen "\u0103"), or even hand back the member of a longer or
    // shorter such name: its answer is checked, and a plain comparison decides.
    const auto it = object.constFind(name);
    if (it != object.constEnd() && it.key() == name)
        return it.value();
    for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
        if (member.key() == name)
            return member.value();
    }
    return std::nullopt;
}

QString jsonValueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

std::optional<QString> jsonMemberText(const QJsonObject &object, const QString &name)
{
    const std::optional<QJsonValue> member = jsonMember(object, name);
    if (!member)
        return std::nullopt;
    return jsonValueText(*member);
}
