#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// JSON look-ups as the courier procedures make them: a text that is not JSON yields nothing
// (no error); JSON that is not an object raises AppError.
std::optional<QJsonObject> parseJsonObject(const QString &text);

// A member looked up by name; nothing when it is missing.
std::optional<QJsonValue> jsonMember(const QJsonObject &object, const QString &name);

// Any JSON value read as text: a string as it is, a whole number without decimals or
// exponent, other numbers in their shortest form, true/false, null as "null", objects and
// arrays as compact JSON.
QString jsonValueText(const QJsonValue &value);

// The member's value as text; nothing when the member is missing.
std::optional<QString> jsonMemberText(const QJsonObject &object, const QString &name);
