// URL encodings: the query and segment encoding and the form encoding give the UTF-8 bytes
// back when decoded, and write no byte outside their allowed set.
#include <QByteArray>
#include <QString>

#include "platform/net/UrlEncoding.h"
#include "tests/fuzz/FuzzCheck.h"

namespace
{
    bool unreserved(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
               || c == '_' || c == '~';
    }
    bool upperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

    // Only unreserved characters, "%XX" with upper-case digits, and `extra`.
    bool onlyAllowed(const QByteArray &encoded, char extra)
    {
        for (qsizetype i = 0; i < encoded.size(); ++i) {
            const char c = encoded[i];
            if (unreserved(c) || (extra && c == extra))
                continue;
            if (c != '%' || i + 2 >= encoded.size() || !upperHex(encoded[i + 1]) || !upperHex(encoded[i + 2]))
                return false;
            i += 2;
        }
        return true;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray utf8 = value.toUtf8();

    const QByteArray percent = percentEncode(value);
    FUZZ_CHECK(onlyAllowed(percent, 0));
    FUZZ_CHECK(QByteArray::fromPercentEncoding(percent) == utf8);

    const QByteArray form = formEncode(value);
    FUZZ_CHECK(onlyAllowed(form, '+'));
    FUZZ_CHECK(QByteArray::fromPercentEncoding(QByteArray(form).replace('+', ' ')) == utf8);
    FUZZ_CHECK(!utf8.contains(' ') || form.contains('+'));
    return 0;
}
