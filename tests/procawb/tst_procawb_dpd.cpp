/*
 * Drives the DPD label and cancel procedures of fmxProcAWB against the fixture's fake DPD service.
 * Each test checks the exact request sent, the file or result left behind, and which register rows
 * are removed. The fixture is created once and reset before every test function and data row, so
 * each row starts with an emptied register, the standard accounts and fresh fake services. It is
 * released at the end. Rows that change the shared HTTP timeouts restore them within the same
 * function.
 */
#include <memory>

#include <QTest>

#include "awb/u_fmxProcAWB.h"
#include "tests/procawb/ProcAwbFixture.h"
#include "tests/support/TestFixture.h"

namespace
{
    const QString user = QStringLiteral("dpd.user");
    // The password holds characters that have a meaning in a query (&, =, #, blank, +), so the
    // tests can see each one encoded in the request.
    const QString pass = QStringLiteral("p&=# x+");
    // The percent-encoded form of pass as it must appear in the query: each of those characters is
    // escaped, and the blank becomes %20 rather than +.
    const QByteArray passEncoded = "p%26%3D%23%20x%2B";
    // Also used as a parcel number, so in the cancel test the query's shipmentId is this same
    // value.
    const QString awb = QStringLiteral("80912345678");
}

// DPD: the label of an AWB's parcels into "awb.pdf", and the cancellation.
class ProcAwbDpdTest : public QObject
{
    Q_OBJECT

    TestFixture<ProcAwbFixture> f;

    // The recorded path is /print or /shipment/cancel, and the parameters arrive as its query
    // after the '?' these addresses end with.
    QString printUrl() const { return f->dpd->baseUrl() + QStringLiteral("/print?"); }
    QString cancelUrl() const { return f->dpd->baseUrl() + QStringLiteral("/shipment/cancel?"); }

private slots:
    // Created once for the whole run; init resets it before every test function and every data
    // row.
    void initTestCase() { f.create(); }
    void init() { f.reset(); }
    void cleanupTestCase() { f.release(); }

    // The parcels registered for the AWB become the parcels parameter, with numbers joined by '|'
    // (%7C in the query). Without parcels the parameter is still sent, with an empty value.
    void label_data()
    {
        QTest::addColumn<QStringList>("parcels");
        QTest::addColumn<QByteArray>("parcelsQuery");
        QTest::newRow("two parcels") << QStringList{"80912345678", "80912345679"} << QByteArray("80912345678%7C80912345679");
        QTest::newRow("no parcels") << QStringList{} << QByteArray();
    }
    void label()
    {
        QFETCH(QStringList, parcels);
        QFETCH(QByteArray, parcelsQuery);
        f->addAwb(awb, QStringLiteral("DPD"), parcels);
        // The first argument is a non-empty value here and QString() elsewhere, yet the query
        // compared below carries no trace of it either way.
        const QString path = fmxProcAWB->fncDPDPrintAWB(QStringLiteral("400117223"), user, pass, printUrl(), awb);
        QCOMPARE(path, f->homeFile("awb.pdf"));
        // The reply body is written unchanged into awb.pdf in the home folder, and the dataset
        // that gathered the parcels is closed again afterwards.
        QCOMPARE(f->fileBytes("awb.pdf"), fakePdf("DPD"));
        QVERIFY(!fmxProcAWB->dsAwbColeteAgg.isActive());

        const RecordedRequest r = f->dpd->lastRequest();
        QCOMPARE(r.method + ' ' + r.path, QByteArray("GET /print"));
        // The query is compared in full, so parameter order and encoding are part of what is
        // checked: credentials first, then format, paper size and parcels.
        QCOMPARE(r.query, "username=dpd.user&password=" + passEncoded + "&format=pdf&paperSize=A6&parcels=" + parcelsQuery);
        QCOMPARE(r.body, QByteArray());
    }

    // FanCourier's PDF label goes to the same awb.pdf, so the DPD call returns the same path and
    // overwrites the first label.
    void labelSharesAwbPdfWithFanCourier()
    {
        f->addAwb(awb, QStringLiteral("DPD"), {awb});
        const QString fanPath = fmxProcAWB->fncFanCourierPrintAWB(QStringLiteral("7032158"), QStringLiteral("fan.user"),
                                                                  QStringLiteral("fan.pass"), f->fan->baseUrl(), QStringLiteral("2004900850011"));
        QCOMPARE(f->fileBytes("awb.pdf"), fakePdf("FanCourier"));
        const QString dpdPath = fmxProcAWB->fncDPDPrintAWB(QString(), user, pass, printUrl(), awb);
        QCOMPARE(dpdPath, fanPath);
        QCOMPARE(f->fileBytes("awb.pdf"), fakePdf("DPD"));
    }

    // Statuses below 400 store whatever body came back, even a JSON refusal. From 400 up, the call
    // raises StatusCode=N and leaves the previous file untouched.
    void labelErrorReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const QByteArray refusal = R"({"error":{"message":"Invalid parcel","code":0}})";
        QTest::newRow("200 error object is stored") << 200 << refusal << QString();
        QTest::newRow("201 is stored") << 201 << refusal << QString();
        QTest::newRow("300 is stored") << 300 << refusal << QString();
        QTest::newRow("399 is stored") << 399 << refusal << QString();
        QTest::newRow("400 keeps the old label") << 400 << refusal << "StatusCode=400";
        QTest::newRow("404 keeps the old label") << 404 << refusal << "StatusCode=404";
        QTest::newRow("500 keeps the old label") << 500 << QByteArray("oops") << "StatusCode=500";
    }
    void labelErrorReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        f->writeFile(QStringLiteral("awb.pdf"), "old label");
        f->dpd->reply("GET", "/print", {status, "application/json", body});
        QCOMPARE(ProcAwbFixture::errorOf([&] { fmxProcAWB->fncDPDPrintAWB(QString(), user, pass, printUrl(), awb); }), error);
        // An empty expected error means success, so the file must now hold the reply body;
        // otherwise the old label written above must survive.
        QCOMPARE(f->fileBytes("awb.pdf"), error.isEmpty() ? body : QByteArray("old label"));
    }

    // A server that accepts but never answers: with the read timeout cut to 1 second, the call
    // must fail with the transfer's timeout message and leave awb.pdf as it was.
    void labelSilentServer()
    {
        f->writeFile(QStringLiteral("awb.pdf"), "old label");
        SilentServer silent;
        const HttpTimeouts saved = fmxProcAWB->httpTimeouts;
        fmxProcAWB->httpTimeouts.readSeconds = 1;
        const QString error = ProcAwbFixture::errorOf(
            [&] { fmxProcAWB->fncDPDPrintAWB(QString(), user, pass, silent.baseUrl() + QStringLiteral("/print?"), awb); });
        // Restored before any check, so a failing check cannot leave the 1-second limit in place
        // for later tests.
        fmxProcAWB->httpTimeouts = saved;
        QVERIFY2(error.startsWith(QLatin1String("Operation too slow")), qPrintable(error));
        // The password travels in the request's query, so no part of that query may show in the
        // message.
        QVERIFY2(!error.contains(QLatin1String("password")), qPrintable(error));
        QCOMPARE(f->fileBytes("awb.pdf"), QByteArray("old label"));
    }

    void labelRedirectElsewhereIsRefused_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("error");
        // A redirect to another scheme is refused outright; one pointing back at /print repeats
        // until the redirect limit is reached.
        QTest::newRow("to FTP") << QByteArray("ftp://127.0.0.1/awb.pdf") << "Redirect refused: ";
        QTest::newRow("in a loop") << QByteArray("/print") << "Too many redirects: ";
    }
    void labelRedirectElsewhereIsRefused()
    {
        QFETCH(QByteArray, location);
        QFETCH(QString, error);
        f->writeFile(QStringLiteral("awb.pdf"), "old label");
        // A 302 whose Location header is set per row; its body plays no part.
        FakeReply redirect{302, "text/plain", "moved"};
        redirect.headers.append({QByteArray("Location"), location});
        f->dpd->reply("GET", "/print", redirect);
        const QString message = ProcAwbFixture::errorOf([&] { fmxProcAWB->fncDPDPrintAWB(QString(), user, pass, printUrl(), awb); });
        QVERIFY2(message.startsWith(error), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("password")), qPrintable(message));  // the query stays out of messages
        QCOMPARE(f->fileBytes("awb.pdf"), QByteArray("old label"));
    }

    // A 200 reply is a success when its body is empty or its first member is not "error". A first
    // member "error", with or without blanks before it, raises the body after "Eroare de la DPD=
    // ". A 204 or 404 raises StatusCode=N, and a 500 raises the status line.
    void cancel_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty object") << 200 << QByteArray("{}") << QString();
        QTest::newRow("empty body") << 200 << QByteArray() << QString();
        QTest::newRow("error first member") << 200 << QByteArray(R"({"error":{"message":"Shipment not found"}})")
                                            << R"(Eroare de la DPD= {"error":{"message":"Shipment not found"}})";
        // the same refusal laid out with blanks or line breaks keeps the AWB too
        QTest::newRow("error first member after a blank") << 200 << QByteArray(R"({ "error":{"message":"Already cancelled"}})")
                                                          << R"(Eroare de la DPD= { "error":{"message":"Already cancelled"}})";
        QTest::newRow("error first member, indented") << 200 << QByteArray("{\n  \"error\": {\"code\": 0}\n}")
                                                      << "Eroare de la DPD= {\n  \"error\": {\"code\": 0}\n}";
        // An "error" member that is present, but not first and null, still counts as success.
        QTest::newRow("error elsewhere is success") << 200 << QByteArray(R"({"id":"1","error":null})") << QString();
        QTest::newRow("204") << 204 << QByteArray() << "StatusCode=204";
        QTest::newRow("404") << 404 << QByteArray("{}") << "StatusCode=404";
        QTest::newRow("500") << 500 << QByteArray("{}") << "HTTP/1.1 500 Internal Server Error";
    }
    void cancel()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        f->addAwb(awb, QStringLiteral("DPD"), {awb});
        // A second DPD AWB without parcels, to show that only the cancelled AWB ever leaves the
        // register.
        f->addAwb(QStringLiteral("80912345600"), QStringLiteral("DPD"));
        f->dpd->reply("GET", "/shipment/cancel", {status, "application/json", body});
        // Seeded with a non-empty marker, so the check below proves the call returned an empty
        // string on success.
        QString result = QStringLiteral("unset");
        QCOMPARE(ProcAwbFixture::errorOf([&] { result = fmxProcAWB->fncDPDStergeAWB(QString(), user, pass, cancelUrl(), awb); }), error);
        // The AWB leaves the register exactly when no error is raised.
        QCOMPARE(f->inRegister(awb), !error.isEmpty());
        QVERIFY(f->inRegister(QStringLiteral("80912345600")));
        if (error.isEmpty())
            QCOMPARE(result, QString());

        const RecordedRequest r = f->dpd->lastRequest();
        QCOMPARE(r.method + ' ' + r.path, QByteArray("GET /shipment/cancel"));
        // shipmentId is the AWB and the comment is fixed text. The request is checked in the error
        // rows too, because it was sent before the reply was judged.
        QCOMPARE(r.query, "username=dpd.user&password=" + passEncoded + "&shipmentId=80912345678&comment=CancelAwb");
    }
};

QTEST_MAIN(ProcAwbDpdTest)
#include "tst_procawb_dpd.moc"
