// Multipart bodies as a server receives them: every quoted-printable text part of the
// FanCourier form and every part of a REST multipart body decodes to the value that was
// added, and the file part carries the file's bytes unchanged. Sent to a fake server on
// loopback, which records the raw body.
#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/net/QpMultipartForm.h"
#include "platform/net/RestClient.h"
#include "platform/net/RestResponse.h"
#include "tests/fakes/FakeHttpServer.h"
#include "tests/fuzz/FuzzCheck.h"

namespace
{
    // Created once in LLVMFuzzerInitialize and reused by every input, never freed.
    FakeHttpServer *server = nullptr;
    QTemporaryDir *folder = nullptr;

    QString textFrom(FuzzedDataProvider &input)
    {
        return QString::fromStdString(input.ConsumeRandomLengthString(300));
    }
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    server = new FakeHttpServer;
    // One canned 200 "ok" answers POSTs on the paths this pattern matches, covering both endpoints
    // used below.
    server->reply("POST", "/.*", {200, "text/plain", "ok"});
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool rest = input.ConsumeBool();
    // The REST branch always adds 2 to 4 values; the form branch adds 1 to 4.
    const int count = input.ConsumeIntegralInRange(rest ? 2 : 1, 4);
    QStringList values;
    for (int i = 0; i < count; ++i)
        values.append(textFrom(input));
    // Cleared so that lastRequest() below can only be this input's request.
    server->clearRequests();

    if (rest) {
        RestClient client;
        RestResponse response;
        RestRequest request(&client, &response);
        client.setBaseUrl(server->baseUrl() + QStringLiteral("/api/awb"));
        request.setMethod(RestMethod::Post);
        for (int i = 0; i < count; ++i)
            request.addParam(QStringLiteral("awbRecipient[f%1]").arg(i), values[i], RestParamKind::Body);
        request.execute();
        FUZZ_CHECK(response.statusCode() == 200);
        const RecordedRequest r = server->lastRequest();
        // The part count must equal the values added, so no extra or merged part slips through.
        FUZZ_CHECK(r.parts().size() == count);
        for (int i = 0; i < count; ++i)
            FUZZ_CHECK(r.field(QStringLiteral("awbRecipient[f%1]").arg(i)) == values[i]);
        return 0;
    }

    // The file takes whatever input remains after the values, so it may be empty.
    const QByteArray fileBytes = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
    // The same path is rewritten on each input; WriteOnly truncates what the previous input left.
    const QString filePath = QDir(folder->path()).filePath(QStringLiteral("ruvek1awb.csv"));
    QFile file(filePath);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(fileBytes) == fileBytes.size());
    file.close();

    QpMultipartForm form;
    for (int i = 0; i < count; ++i)
        form.addText(QStringLiteral("f%1").arg(i), values[i]);
    form.addFile(QStringLiteral("fisier"), filePath, QStringLiteral("text/csv"));
    // The "ok" reply confirms that the POST reached the fake server and finished before the
    // recorded request is read.
    FUZZ_CHECK(postMultipart(server->baseUrl() + QStringLiteral("/import_awb_integrat.php"), form, HttpTimeouts{}).text()
               == QLatin1String("ok"));
    const RecordedRequest r = server->lastRequest();
    // The declared length must match the body the server actually recorded.
    FUZZ_CHECK(r.header("Content-Length") == QByteArray::number(r.body.size()));
    const QList<RecordedPart> parts = r.parts();
    // One part per text value plus the file part, which is added last and checked last.
    FUZZ_CHECK(parts.size() == count + 1);
    for (int i = 0; i < count; ++i)
        FUZZ_CHECK(r.field(QStringLiteral("f%1").arg(i)) == values[i]);
    FUZZ_CHECK(parts.last().data == fileBytes);
    return 0;
}
