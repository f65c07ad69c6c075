// Text files in a code page: encoding any text gives bytes the code page defines (they read
// back without a replacement character), a second pass changes nothing more, the file holds
// exactly the encoded lines with CR LF, and reading any bytes in any of the sets is safe.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/core/CodePage.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/core/TextFile.h"
#include "tests/fuzz/FuzzCheck.h"

namespace
{
    const QStringList charsets{QStringLiteral("WINDOWS-1250"), QStringLiteral("ISO-8859-2"), QStringLiteral("UTF-8")};

    QTemporaryDir &folder()
    {
        static QTemporaryDir dir;
        return dir;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString charset = charsets[data[0] % charsets.size()];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    // any bytes read in the set: no crash, and a UTF-8 read of UTF-8 bytes is Qt's own
    const QString read = decodeText(bytes, charset);
    if (charset == QLatin1String("UTF-8") && QString::fromUtf8(bytes).toUtf8() == bytes)
        FUZZ_CHECK(read == QString::fromUtf8(bytes));

    const QString text = QString::fromUtf8(bytes);
    const QByteArray encoded = encodeText(text, charset);
    const QString back = decodeText(encoded, charset);
    FUZZ_CHECK(!back.contains(QChar(0xFFFD)) || text.contains(QChar(0xFFFD)));
    // Qt's UTF-8 reading drops a leading byte-order mark: its own normalisation, not ours
    const bool leadingMark = charset == QLatin1String("UTF-8") && encoded.startsWith("\xEF\xBB\xBF");
    FUZZ_CHECK(encodeText(back, charset) == encoded || leadingMark);

    DeploymentSettings settings;
    settings.codePage = charset;
    DeploymentSettings::setCurrent(settings);
    const QStringList lines = text.split(u'\n');
    const QString path = QDir(folder().path()).filePath(QStringLiteral("ruvek1awb.csv"));
    writeTextLines(path, lines);
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    FUZZ_CHECK(file.readAll() == encodeText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), charset));
    return 0;
}
