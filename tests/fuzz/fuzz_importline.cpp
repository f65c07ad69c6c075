// FanCourier's import line in a configured code page: whatever the 35 values, the bytes of
// line 2 split back, as the service reads them, into 35 quoted fields, and each field holds
// exactly the bytes of its own value in the code page.
#include <QStringList>

#include "awb/FanCourierImportLine.h"
#include "platform/core/CodePage.h"
#include "tests/fakes/CsvRecord.h"
#include "tests/fuzz/FuzzCheck.h"

namespace
{
    const QStringList codePages{QStringLiteral("WINDOWS-1250"), QStringLiteral("ISO-8859-2"), QStringLiteral("UTF-8"),
                                QStringLiteral("ISO-8859-16"), QStringLiteral("WINDOWS-1252"), QStringLiteral("CP852")};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString codePage = codePages[data[0] % codePages.size()];
    // the values, separated by U+001F; missing ones are empty, extra ones dropped
    QStringList fields = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)).split(QChar(0x1F));
    fields.resize(35);

    const QStringList lines = fanCourierImportLines(fields, codePage);
    FUZZ_CHECK(lines.size() == 2);
    FUZZ_CHECK(lines[0] == QString(29, u','));
    const std::optional<QList<QByteArray>> split = splitQuotedCsvRecord(encodeText(lines[1], codePage));
    FUZZ_CHECK(split && split->size() == 35);
    for (qsizetype i = 0; i < 35; ++i) {
        const QByteArray value = encodeText(fields[i], codePage);
        FUZZ_CHECK(split->at(i) == value);
        FUZZ_CHECK(encodeText(textInCodePage(fields[i], codePage), codePage) == value);
    }
    return 0;
}
