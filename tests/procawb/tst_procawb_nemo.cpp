/*
 * Qt Test cases drive fncNemoPrintAWB_html, fncNemoPrintAWB, fncGetStatusAWBNemo and
 * fncNemoStergeAWB against the f->nemo mock server. Each slot sets a mock reply where needed,
 * calls one procedure through ProcAwbFixture::errorOf or directly, and checks the returned path or
 * error text. It also checks the label files in the home folder, the request line the mock
 * recorded and the register rows. The fixture is created once in initTestCase, init calls
 * f.reset() before every slot, and cleanupTestCase releases it.
 */
#include <ctime>
#include <memory>

#include <QTest>

#include "awb/u_fmxProcAWB.h"
#include "platform/core/DeploymentSettings.h"
#include "tests/procawb/ProcAwbFixture.h"
#include "tests/support/TestFixture.h"

namespace
{
    // The key holds '+', '&', '=', ' ' and '#', so every request must percent-encode them: '+' to
    // %2B, '&' to %26, '=' to %3D, ' ' to %20 and '#' to %23, as keyEncoded spells out.
    const QString key = QStringLiteral("nemo+key&= #");
    const QByteArray keyEncoded = "nemo%2Bkey%26%3D%20%23";
    const QString awb = QStringLiteral("5001234567");
}

// NemoExpres: HTML and PDF label, status into the register, cancellation.
class ProcAwbNemoTest : public QObject
{
    Q_OBJECT

    TestFixture<ProcAwbFixture> f;

    QString url() const { return f->nemo->baseUrl(); }

private slots:
    void initTestCase()
    {
        // dates are UTC whatever the machine's zone
        qputenv("TZ", "Asia/Tokyo");
        tzset();
        f.create();
    }
    void init() { f.reset(); }
    void cleanupTestCase() { f.release(); }

    void labels()
    {
        const QString html = fmxProcAWB->fncNemoPrintAWB_html(url(), key, awb);
        // The HTML label goes to Awb_<awb>.html in the home folder and the procedure returns that
        // path.
        QCOMPARE(html, f->homeFile("Awb_5001234567.html"));
        QCOMPARE(f->fileBytes("Awb_5001234567.html"), QByteArray("<html><body>NemoExpres AWB</body></html>"));
        RecordedRequest r = f->nemo->lastRequest();
        QCOMPARE(r.method + ' ' + r.path + '?' + r.query, "GET /print?api_key=" + keyEncoded + "&awbno=5001234567");

        // The PDF request differs only by pdf=true, and its file name by its extension.
        const QString pdf = fmxProcAWB->fncNemoPrintAWB(url(), key, awb);
        QCOMPARE(pdf, f->homeFile("Awb_5001234567.pdf"));
        QCOMPARE(f->fileBytes("Awb_5001234567.pdf"), fakePdf("NemoExpres"));
        r = f->nemo->lastRequest();
        QCOMPARE(r.method + ' ' + r.path + '?' + r.query, "GET /print?api_key=" + keyEncoded + "&awbno=5001234567&pdf=true");
        QVERIFY(f->fileExists("Awb_5001234567.html"));  // two different files
    }

    void htmlLabelFailure()
    {
        // On an error status the body follows "Error Message = ".
        f->nemo->reply("GET", "/print", {403, "text/plain", "forbidden"});
        QCOMPARE(ProcAwbFixture::errorOf([&] { fmxProcAWB->fncNemoPrintAWB_html(url(), key, awb); }),
                 QStringLiteral("Error Message = forbidden"));
        QVERIFY(!f->fileExists("Awb_5001234567.html"));
        // An empty error body is replaced by a text naming the status code, here 404.
        f->nemo->reply("GET", "/print", {404, "text/plain", ""});
        QCOMPARE(ProcAwbFixture::errorOf([&] { fmxProcAWB->fncNemoPrintAWB_html(url(), key, awb); }),
                 QStringLiteral("Error Message = raspunsul curierului a fost gol (StatusCode = 404)"));
    }

    void pdfLabelStatuses_data()
    {
        // Any status below 400 stores the body as the PDF, even a JSON failure text; 400 and above
        // raise the HTTP status line and write nothing.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("200 error text stored") << 200 << QString();
        QTest::newRow("399 stored") << 399 << QString();
        QTest::newRow("400") << 400 << "HTTP/1.1 400 Bad Request";
        QTest::newRow("500") << 500 << "HTTP/1.1 500 Internal Server Error";
    }
    void pdfLabelStatuses()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        f->nemo->reply("GET", "/print", {status, "application/json", R"({"status":"failed","message":"AWB inexistent"})"});
        QCOMPARE(ProcAwbFixture::errorOf([&] { fmxProcAWB->fncNemoPrintAWB(url(), key, awb); }), error);
        // The file exists exactly when no error was raised.
        QCOMPARE(f->fileExists("Awb_5001234567.pdf"), error.isEmpty());
    }

    void pdfLabelVerifiesTheCertificate()
    {
        // With caBundle cleared the mock's certificate cannot be verified, so the request must
        // fail on the certificate and write no PDF.
        DeploymentSettings settings = DeploymentSettings::current();
        settings.caBundle = QString();
        DeploymentSettings::setCurrent(settings);
        const QString error = ProcAwbFixture::errorOf([&] { fmxProcAWB->fncNemoPrintAWB(url(), key, awb); });
        QVERIFY2(error.contains(QLatin1String("certificate")), qPrintable(error));
        QVERIFY(!f->fileExists("Awb_5001234567.pdf"));
    }

    void status_data()
    {
        // The date arrives as Unix seconds, either a JSON number or a string, and is written in
        // UTC: 0 is the epoch and 86400 is exactly one day later.
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<QString>("written");
        QTest::newRow("0") << QByteArray("0") << "1970-01-01 00:00:00";
        QTest::newRow("86400 as number") << QByteArray("86400") << "1970-01-02 00:00:00";
        QTest::newRow("86400 as string") << QByteArray("\"86400\"") << "1970-01-02 00:00:00";
        // 4102444800 is larger than 2147483647, the largest signed 32-bit value, so it would be
        // cut short if held in 32 bits.
        QTest::newRow("after 2038") << QByteArray("4102444800") << "2100-01-01 00:00:00";
        QTest::newRow("sample") << QByteArray("1765530000") << "2025-12-12 09:00:00";
    }
    void status()
    {
        QFETCH(QByteArray, date);
        QFETCH(QString, written);
        f->addAwb(awb, QStringLiteral("NemoExpres"));
        // A row with the same AWB under another courier must keep an empty status and date.
        f->addAwb(awb, QStringLiteral("SameDay"));
        f->nemo->reply("GET", "/get_status", {200, "application/json",
                                              R"({"status":"done","data":{"no":"5001234567","status":"livrat","date":)" + date + "}}"});
        // Success returns an empty string.
        QCOMPARE(fmxProcAWB->fncGetStatusAWBNemo(url(), key, awb), QString());
        // Register rows read as awb|courier|status|date.
        QCOMPARE(f->registerRows(), (QStringList{"5001234567|NemoExpres|livrat|" + written, "5001234567|SameDay||"}));
        const RecordedRequest r = f->nemo->lastRequest();
        QCOMPARE(r.method + ' ' + r.path + '?' + r.query, "GET /get_status?api_key=" + keyEncoded + "&awbno=5001234567");
    }

    void statusFailures_data()
    {
        // Each failure leaves the row without status or date. A 404 body gets the "Error Message =
        // " prefix, while a 200 body that is not usable JSON, or JSON without data, is raised
        // exactly as received.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("404") << 404 << QByteArray("not found") << "Error Message = not found";
        QTest::newRow("404, empty") << 404 << QByteArray() << "Error Message = raspunsul curierului a fost gol (StatusCode = 404)";
        QTest::newRow("200, empty") << 200 << QByteArray() << "raspunsul curierului a fost gol (StatusCode = 200)";
        QTest::newRow("plain forbidden") << 200 << QByteArray("forbidden") << "forbidden";
        QTest::newRow("no data") << 200 << QByteArray(R"({"status":"failed","message":"AWB inexistent"})")
                                 << R"({"status":"failed","message":"AWB inexistent"})";
        // The date must be a whole number: text and decimals are both rejected with the value
        // quoted.
        QTest::newRow("date not a number") << 200 << QByteArray(R"({"data":{"status":"livrat","date":"ieri"}})")
                                           << "'ieri' is not a valid integer value";
        QTest::newRow("date with decimals") << 200 << QByteArray(R"({"data":{"status":"livrat","date":1.5}})")
                                            << "'1.5' is not a valid integer value";
        QTest::newRow("no date") << 200 << QByteArray(R"({"data":{"status":"livrat"}})")
                                 << "Eroare la preluare status NemoExpres(status, date).";
        QTest::newRow("array") << 200 << QByteArray("[1]") << "The JSON value is not an object: [1]";
        QTest::newRow("500") << 500 << QByteArray() << "HTTP/1.1 500 Internal Server Error";
    }
    void statusFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        f->addAwb(awb, QStringLiteral("NemoExpres"));
        f->nemo->reply("GET", "/get_status", {status, "application/json", body});
        QCOMPARE(ProcAwbFixture::errorOf([&] { fmxProcAWB->fncGetStatusAWBNemo(url(), key, awb); }), error);
        QCOMPARE(f->registerRows(), QStringList{"5001234567|NemoExpres||"});
    }

    // A cancel succeeds on 200 with a body that is empty, a JSON array, or JSON whose status is
    // anything but "failed" or "forbidden".
    void cancel_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("done") << 200 << QByteArray(R"({"status":"done"})") << QString();
        QTest::newRow("empty 200") << 200 << QByteArray() << QString();
        QTest::newRow("other JSON status") << 200 << QByteArray(R"({"status":"anulat"})") << QString();
        QTest::newRow("JSON array") << 200 << QByteArray(R"(["failed"])") << QString();
        // a refusal that comes with 200 keeps the AWB
        QTest::newRow("plain forbidden") << 200 << QByteArray("forbidden") << "Error Message = forbidden";
        QTest::newRow("status failed") << 200 << QByteArray(R"({"status":"failed","message":"AWB livrat"})")
                                       << R"(Error Message = {"status":"failed","message":"AWB livrat"})";
        QTest::newRow("status forbidden") << 200 << QByteArray(R"({"status":"forbidden"})")
                                          << R"(Error Message = {"status":"forbidden"})";
        QTest::newRow("403") << 403 << QByteArray("forbidden") << "Error Message = forbidden";
        QTest::newRow("404, empty") << 404 << QByteArray() << "Error Message = raspunsul curierului a fost gol (StatusCode = 404)";
    }
    void cancel()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        f->addAwb(awb, QStringLiteral("NemoExpres"));
        // A second AWB under the same courier must stay, so the deletion only touches the AWB
        // named in the call.
        f->addAwb(QStringLiteral("5001234500"), QStringLiteral("NemoExpres"));
        f->nemo->reply("GET", "/change_status", {status, "application/json", body});
        QCOMPARE(ProcAwbFixture::errorOf([&] { fmxProcAWB->fncNemoStergeAWB(url(), key, awb); }), error);
        // The register row is gone exactly when no error was raised.
        QCOMPARE(f->inRegister(awb), !error.isEmpty());
        QVERIFY(f->inRegister(QStringLiteral("5001234500")));
        const RecordedRequest r = f->nemo->lastRequest();
        // Cancellation is a GET with status=anulat, and the mock records it whatever the reply.
        QCOMPARE(r.method + ' ' + r.path + '?' + r.query,
                 "GET /change_status?api_key=" + keyEncoded + "&awbno=5001234567&status=anulat");
    }
};

QTEST_MAIN(ProcAwbNemoTest)
#include "tst_procawb_nemo.moc"
