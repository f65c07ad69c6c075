// FanCourier's import reply: any text either gives a non-empty AWB number and a cost with no
// blank, control character or comma at their ends, or fails with a non-empty message; an
// accepted line written with blanks around its fields reads back to its AWB and cost.
#include <fuzzer/FuzzedDataProvider.h>

#include "platform/core/AppError.h"
#include "shipment/FanCourierImportReply.h"
#include "tests/fuzz/FuzzCheck.h"

namespace
{
    bool trimmedField(const QString &field)
    {
        return !field.contains(u',') && (field.isEmpty() || (field.front().unicode() > 0x20 && field.back().unicode() > 0x20));
    }

    // Blanks and line ends as FanCourier may put them around a field.
    QString padding(FuzzedDataProvider &input)
    {
        static const char *const pads[] = {"", " ", "  ", "\t", "\r\n", "\n"};
        return QString::fromLatin1(pads[input.ConsumeIntegralInRange<size_t>(0, std::size(pads) - 1)]);
    }

    // A field without commas and without blanks at its ends.
    QString fieldFrom(FuzzedDataProvider &input)
    {
        QString field = QString::fromStdString(input.ConsumeRandomLengthString(20));
        field.remove(u',');
        while (!field.isEmpty() && field.front().unicode() <= 0x20)
            field.remove(0, 1);
        while (!field.isEmpty() && field.back().unicode() <= 0x20)
            field.chop(1);
        return field;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const FanCourierImportReply reply = readFanCourierImportReply(text);
        FUZZ_CHECK(!reply.awb.isEmpty());
        FUZZ_CHECK(trimmedField(reply.awb) && trimmedField(reply.cost));
    } catch (const AppError &e) {
        FUZZ_CHECK(!e.message().trimmed().isEmpty());
    }

    FuzzedDataProvider input(data, size);
    const QString awb = fieldFrom(input);
    const QString cost = fieldFrom(input);
    if (awb.isEmpty())
        return 0;
    const QString line = padding(input) + u'1' + padding(input) + u',' + padding(input) + u'1' + padding(input) + u','
                         + padding(input) + awb + padding(input) + u',' + padding(input) + cost + padding(input);
    const FanCourierImportReply accepted = readFanCourierImportReply(line);
    FUZZ_CHECK(accepted.awb == awb && accepted.cost == cost);
    return 0;
}
