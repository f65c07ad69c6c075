// DocumentKey arrays: keys made from the input are written as JSON that both the reader and
// a JSON parser read back to the same keys; any text the reader accepts is written back to
// a text it reads as the same keys.
#include <fuzzer/FuzzedDataProvider.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/core/DocumentKey.h"
#include "tests/fuzz/FuzzCheck.h"

namespace
{
    QString textFrom(FuzzedDataProvider &input, size_t maxLength)
    {
        return QString::fromStdString(input.ConsumeRandomLengthString(maxLength));
    }

    // Keys as the documents hold them: a date of the years 1 to 9999, or none.
    QList<DocumentKey> keysFrom(FuzzedDataProvider &input)
    {
        QList<DocumentKey> keys;
        const int count = input.ConsumeIntegralInRange(0, 4);
        for (int i = 0; i < count; ++i) {
            DocumentKey key;
            if (input.ConsumeBool())
                key.dataDoc = QDate::fromJulianDay(input.ConsumeIntegralInRange<qint64>(QDate(1, 1, 1).toJulianDay(),
                                                                                        QDate(9999, 12, 31).toJulianDay()));
            key.tipDoc = textFrom(input, 16);
            key.nrDoc = textFrom(input, 32);
            keys.append(key);
        }
        return keys;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString raw = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<QList<DocumentKey>> read = readDocumentKeyArray(raw)) {
        const std::optional<QList<DocumentKey>> again = readDocumentKeyArray(documentKeyArray(*read));
        FUZZ_CHECK(again && *again == *read);
    }

    FuzzedDataProvider input(data, size);
    const QList<DocumentKey> keys = keysFrom(input);
    const QString written = documentKeyArray(keys);
    const std::optional<QList<DocumentKey>> back = readDocumentKeyArray(written);
    FUZZ_CHECK(back && *back == keys);

    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(written.toUtf8(), &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError && json.isArray());
    const QJsonArray array = json.array();
    FUZZ_CHECK(array.size() == keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QJsonObject o = array[i].toObject();
        FUZZ_CHECK(o.size() == 3);
        FUZZ_CHECK(o.value(QLatin1String("dataDoc")).toString() == keys[i].dataDoc.toString(Qt::ISODate));
        FUZZ_CHECK(o.value(QLatin1String("tipDoc")).toString() == keys[i].tipDoc);
        FUZZ_CHECK(o.value(QLatin1String("nrDoc")).toString() == keys[i].nrDoc);
    }
    return 0;
}
