// Quoted-printable bodies: what the encoder writes decodes to the input again, uses only
// printable ASCII and CR LF, and keeps every line within 76 characters.
#include <QByteArray>
#include <QList>

#include "platform/net/QuotedPrintable.h"
#include "tests/fakes/QuotedPrintableDecode.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray encoded = quotedPrintable(input);
    FUZZ_CHECK(decodeQuotedPrintable(encoded) == input);
    for (const QByteArray &line : encoded.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        FUZZ_CHECK(text.size() <= 76);
        for (const char c : text)
            FUZZ_CHECK((c >= 33 && c <= 126) || c == ' ' || c == '\t');
        // a blank at the end of a line would be stripped on the way
        FUZZ_CHECK(!text.endsWith(' ') && !text.endsWith('\t'));
    }
    // every LF of the output belongs to a CR LF
    FUZZ_CHECK(encoded.count('\n') == encoded.count("\r\n"));
    return 0;
}
