// JSON look-ups on courier replies: any text either yields nothing, an object, or an
// AppError (JSON that is not an object); every member reads as text, and an object or
// array member's text is JSON of the same kind.
#include <QJsonArray>
#include <QJsonDocument>

#include "platform/core/AppError.h"
#include "platform/core/JsonText.h"
#include "tests/fuzz/FuzzCheck.h"

namespace
{
    void checkValueText(const QJsonValue &value)
    {
        const QString text = jsonValueText(value);
        switch (value.type()) {
        case QJsonValue::String:
            FUZZ_CHECK(text == value.toString());
            break;
        case QJsonValue::Object:
        case QJsonValue::Array: {
            QJsonParseError error;
            const QJsonDocument again = QJsonDocument::fromJson(text.toUtf8(), &error);
            FUZZ_CHECK(error.error == QJsonParseError::NoError);
            // The text is JSON of the same kind. Its members are not compared: Qt 6.4 looks
            // keys up wrongly for some names mixing a Latin-1 letter with other letters, so
            // its own parser may read such a text back into another object.
            FUZZ_CHECK(value.isObject() ? again.isObject() : again.isArray());
            break;
        }
        case QJsonValue::Double: {
            bool ok = false;
            const double read = text.toDouble(&ok);
            FUZZ_CHECK(ok && read == value.toDouble());
            FUZZ_CHECK(!text.contains(u',') && !text.contains(u' '));
            break;
        }
        case QJsonValue::Bool:
            FUZZ_CHECK(text == (value.toBool() ? QLatin1String("true") : QLatin1String("false")));
            break;
        case QJsonValue::Null:
            FUZZ_CHECK(text == QLatin1String("null"));
            break;
        case QJsonValue::Undefined:
            break;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<QJsonObject> object;
    try {
        object = parseJsonObject(text);
    } catch (const AppError &) {
        return 0;  // JSON, but not an object
    }
    if (!object)
        return 0;
    for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
        const std::optional<QString> member = jsonMemberText(*object, it.key());
        FUZZ_CHECK(member.has_value());
        FUZZ_CHECK(*member == jsonValueText(it.value()));
        checkValueText(it.value());
    }
    FUZZ_CHECK(!jsonMember(*object, QStringLiteral("\x01no such member")).has_value());
    return 0;
}
