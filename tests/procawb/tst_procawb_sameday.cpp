/*
 * Qt Test cases drive the SameDay procedures of fmxProcAWB against the f->sameDay mock server.
 * GetTokenSameDay posts the account's user and password from firma_servicii_web and stores the
 * token and base URL in vTokenSameDay and vBaseUrlSameDay. The label, status and deletion
 * procedures each authenticate first, so afterToken checks that exactly one authentication request
 * preceded the AWB request. The fixture is created once, reset before each slot by init and
 * released at the end.
 */
#include <memory>

#include <QTest>

#include "awb/u_fmxProcAWB.h"
#include "tests/procawb/ProcAwbFixture.h"
#include "tests/support/TestFixture.h"

namespace
{
    const QString awb = QStringLiteral("1SDY241067423");
}

// SameDay: authentication before every request, label, status into the register, deletion.
class ProcAwbSameDayTest : public QObject
{
    Q_OBJECT

    TestFixture<ProcAwbFixture> f;

    // Checks the authentication request and returns the AWB request that followed it.
    RecordedRequest afterToken()
    {
        const QList<RecordedRequest> requests = f->sameDay->requests();
        // An empty RecordedRequest makes the caller's method and path comparison fail, so an
        // extra, missing or malformed authentication request shows up as a failed check.
        if (requests.size() != 2)
            return RecordedRequest();
        const RecordedRequest &auth = requests[0];
        // The authentication must be a bare POST: credentials only in the two headers, with no
        // query and no body.
        if (auth.method + ' ' + auth.path != "POST /api/authenticate" || !auth.query.isEmpty() ||
            auth.header("X-AUTH-USERNAME") != "smd.user" || auth.header("X-AUTH-PASSWORD") != "smd.pass" || !auth.body.isEmpty())
            return RecordedRequest();
        return requests[1];
    }

private slots:
    void initTestCase() { f.create(); }
    void init() { f.reset(); }
    void cleanupTestCase() { f.release(); }

    void token()
    {
        fmxProcAWB->GetTokenSameDay();
        QCOMPARE(fmxProcAWB->vBaseUrlSameDay, f->sameDay->baseUrl());
        QCOMPARE(fmxProcAWB->vTokenSameDay, QStringLiteral("sd-token-1"));
        // The account dataset stays open after the token is fetched.
        QVERIFY(fmxProcAWB->dsFirmaServiciiWeb.isActive());
        const RecordedRequest r = f->sameDay->lastRequest();
        QCOMPARE(r.method + ' ' + r.path, QByteArray("POST /api/authenticate"));
        QCOMPARE(r.header("X-AUTH-USERNAME"), QByteArray("smd.user"));
        QCOMPARE(r.header("X-AUTH-PASSWORD"), QByteArray("smd.pass"));
        // An explicit Content-Length of 0 shows the empty POST body is sent as such.
        QCOMPARE(r.header("Content-Length"), QByteArray("0"));
    }

    void tokenFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // Only 200 is accepted: even 201 with a token is a failure, naming its status code.
        QTest::newRow("401") << 401 << QByteArray(R"({"token":"x"})") << "Eroare token, StatusCode = 401";
        QTest::newRow("201") << 201 << QByteArray(R"({"token":"x"})") << "Eroare token, StatusCode = 201";
        QTest::newRow("not JSON") << 200 << QByteArray("forbidden") << "Error Message";
        QTest::newRow("no token member") << 200 << QByteArray(R"({"expire_at":"2026-12-26 10:15"})") << "Error Message";
        QTest::newRow("500") << 500 << QByteArray() << "HTTP/1.1 500 Internal Server Error";
    }
    void tokenFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // The preset values show what a failed authentication changes: the base URL is replaced by
        // the account's, the token keeps its old value.
        fmxProcAWB->vTokenSameDay = QStringLiteral("previous");
        fmxProcAWB->vBaseUrlSameDay = QStringLiteral("previous");
        f->sameDay->reply("POST", "/api/authenticate", {status, "application/json", body});
        QCOMPARE(ProcAwbFixture::errorOf([] { fmxProcAWB->fncSameDayPrintAwb(QStringLiteral("pdf"), awb); }), error);
        QCOMPARE(fmxProcAWB->vBaseUrlSameDay, f->sameDay->baseUrl());
        QCOMPARE(fmxProcAWB->vTokenSameDay, QStringLiteral("previous"));
        // After a failed authentication no label request follows and no file is written.
        QCOMPARE(f->sameDay->requestCount(), 1);
        QVERIFY(!f->fileExists(QStringLiteral("Awb_") + awb + QStringLiteral(".pdf")));
    }

    void noAccount()
    {
        // Without the account row the procedure stops with a message before any request, leaves
        // the dataset closed and the session values untouched.
        f->db.sql(QStringLiteral("DELETE FROM firma_servicii_web WHERE firma = 'SameDay'"));
        fmxProcAWB->vTokenSameDay = QStringLiteral("t");
        fmxProcAWB->vBaseUrlSameDay = QStringLiteral("b");
        QCOMPARE(ProcAwbFixture::errorOf([] { fmxProcAWB->GetStatusAWBSameDay(awb); }),
                 QStringLiteral("Nu aveti setate credentiale pentru firma de curier SameDay."));
        QVERIFY(!fmxProcAWB->dsFirmaServiciiWeb.isActive());
        QCOMPARE(fmxProcAWB->vTokenSameDay, QStringLiteral("t"));
        QCOMPARE(fmxProcAWB->vBaseUrlSameDay, QStringLiteral("b"));
        QCOMPARE(f->sameDay->requestCount(), 0);
    }

    void label_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("pdf") << "pdf";
        QTest::newRow("html") << "html";
    }
    void label()
    {
        QFETCH(QString, type);
        const QString path = fmxProcAWB->fncSameDayPrintAwb(type, awb);
        const QString file = QStringLiteral("Awb_1SDY241067423.") + type;
        QCOMPARE(path, f->homeFile(file));
        const RecordedRequest r = afterToken();
        // The label path carries the AWB, the A4 format and the type as segments; nothing goes in
        // the query.
        QCOMPARE(r.method + ' ' + r.path, "GET /api/awb/download/1SDY241067423/A4/" + type.toLatin1() + "/inline");
        QCOMPARE(r.query, QByteArray());
        QCOMPARE(r.header("X-AUTH-TOKEN"), QByteArray("sd-token-1"));
        // The mock answers with different bodies per type, so the file content shows which reply
        // was stored.
        QCOMPARE(f->fileBytes(file), type == QLatin1String("pdf") ? fakePdf("SameDay " + awb.toLatin1())
                                                                   : "<html>SameDay " + awb.toLatin1() + "</html>");
    }

    void labelTypesAreSeparateFiles()
    {
        fmxProcAWB->fncSameDayPrintAwb(QStringLiteral("pdf"), awb);
        fmxProcAWB->fncSameDayPrintAwb(QStringLiteral("html"), awb);
        QVERIFY(f->fileExists(QStringLiteral("Awb_1SDY241067423.pdf")));
        QVERIFY(f->fileExists(QStringLiteral("Awb_1SDY241067423.html")));
        // The reply path is a pattern, so ".*" covers every download; the third print must
        // overwrite the earlier PDF with "again".
        f->sameDay->reply("GET", "/api/awb/download/.*", {200, "application/pdf", "again"});
        fmxProcAWB->fncSameDayPrintAwb(QStringLiteral("pdf"), awb);
        QCOMPARE(f->fileBytes(QStringLiteral("Awb_1SDY241067423.pdf")), QByteArray("again"));
    }

    void labelFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // A download counts only on 200: other 2xx and 4xx statuses give "Error Message,
        // StatusCode = n", while 502 raises the status line.
        QTest::newRow("201") << 201 << "Error Message, StatusCode = 201";
        QTest::newRow("204") << 204 << "Error Message, StatusCode = 204";
        QTest::newRow("404") << 404 << "Error Message, StatusCode = 404";
        QTest::newRow("502") << 502 << "HTTP/1.1 502 Bad Gateway";
    }
    void labelFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        // 204 is given an empty body, the others "{}".
        f->sameDay->reply("GET", "/api/awb/download/.*", {status, "application/json", status == 204 ? "" : "{}"});
        QCOMPARE(ProcAwbFixture::errorOf([] { fmxProcAWB->fncSameDayPrintAwb(QStringLiteral("pdf"), awb); }), error);
        QVERIFY(!f->fileExists(QStringLiteral("Awb_1SDY241067423.pdf")));
    }

    void segmentsAndHeadersAreSafe()
    {
        // a segment value is percent-encoded; a token with a line break never reaches a header
        // (a label of such an AWB is refused before any request: its name would not be plain)
        ProcAwbFixture::errorOf([] { fmxProcAWB->GetStatusAWBSameDay(QStringLiteral("1SDY 2#3?")); });
        QCOMPARE(f->sameDay->lastRequest().path, QByteArray("/api/client/awb/1SDY%202%233%3F/status"));

        f->sameDay->clearRequests();
        // The mock now hands out a token holding CR LF, so the status request must be stopped
        // before it is sent.
        f->sameDay->token = "tok\r\nX-Injected: 1";
        QCOMPARE(ProcAwbFixture::errorOf([] { fmxProcAWB->GetStatusAWBSameDay(awb); }),
                 QStringLiteral("The value of the request header \"X-AUTH-TOKEN\" holds a line break (CR or LF); "
                                "the request was not sent."));
        // Only the authentication request reached the mock.
        QCOMPARE(f->sameDay->requestCount(), 1);
    }

    void status()
    {
        f->addAwb(awb, QStringLiteral("SameDay"));
        f->addAwb(awb, QStringLiteral("NemoExpres"));
        f->addAwb(QStringLiteral("1SDY000000001"), QStringLiteral("SameDay"));
        fmxProcAWB->GetStatusAWBSameDay(awb);
        const RecordedRequest r = afterToken();
        QCOMPARE(r.method + ' ' + r.path, QByteArray("GET /api/client/awb/1SDY241067423/status"));
        QCOMPARE(r.header("X-AUTH-TOKEN"), QByteArray("sd-token-1"));
        // Only the SameDay row of that AWB gets status and date; the same AWB under another
        // courier and another SameDay AWB stay empty.
        QCOMPARE(f->registerRows(), (QStringList{"1SDY000000001|SameDay||", "1SDY241067423|NemoExpres||",
                                                 "1SDY241067423|SameDay|AWB Emis|2026-12-12 09:37:28"}));
    }

    void statusWithoutRegisterRow()
    {
        // With no matching row the update is not an error and no row is inserted.
        QCOMPARE(ProcAwbFixture::errorOf([] { fmxProcAWB->GetStatusAWBSameDay(awb); }), QString());
        QCOMPARE(f->registerRows(), QStringList());
    }

    void statusFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // 201 and 204 are failures here too, and an empty body is replaced by a text naming its
        // status. A body that is not JSON and one without expeditionStatus share a message, while
        // a missing statusDate names the two fields the code needs.
        QTest::newRow("404") << 404 << QByteArray(R"({"code":404,"message":"AWB not found"})")
                             << R"(Error Message = {"code":404,"message":"AWB not found"})";
        QTest::newRow("201") << 201 << QByteArray("created") << "Error Message = created";
        QTest::newRow("204, empty") << 204 << QByteArray() << "Error Message = raspunsul curierului a fost gol (StatusCode = 204)";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "Eroare la preluare status SameDay(expeditionStatus).";
        QTest::newRow("no expeditionStatus") << 200 << QByteArray(R"({"expeditionSummary":{}})")
                                             << "Eroare la preluare status SameDay(expeditionStatus).";
        QTest::newRow("no statusDate") << 200 << QByteArray(R"({"expeditionStatus":{"status":"Livrat"}})")
                                       << "Eroare la preluare status SameDay(status, statusDate).";
        QTest::newRow("array") << 200 << QByteArray("[1]") << "The JSON value is not an object: [1]";
        QTest::newRow("503") << 503 << QByteArray() << "HTTP/1.1 503 Service Unavailable";
    }
    void statusFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        f->addAwb(awb, QStringLiteral("SameDay"));
        // The pattern matches a status request for any AWB segment.
        f->sameDay->reply("GET", "/api/client/awb/([^/]+)/status", {status, "application/json", body});
        QCOMPARE(ProcAwbFixture::errorOf([] { fmxProcAWB->GetStatusAWBSameDay(awb); }), error);
        // Every failure leaves the row without status or date.
        QCOMPARE(f->registerRows(), QStringList{"1SDY241067423|SameDay||"});
    }

    void deletion_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // Only 204 removes the AWB; 200 is a failure even with a JSON body.
        QTest::newRow("204 removes") << 204 << QByteArray() << QString();
        QTest::newRow("200 is a failure") << 200 << QByteArray("{}") << "Error Message = {}";
        QTest::newRow("404") << 404 << QByteArray("not found") << "Error Message = not found";
        QTest::newRow("404, empty") << 404 << QByteArray() << "Error Message = raspunsul curierului a fost gol (StatusCode = 404)";
    }
    void deletion()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        f->addAwb(awb, QStringLiteral("SameDay"));
        f->addAwb(QStringLiteral("1SDY000000001"), QStringLiteral("SameDay"));
        f->sameDay->reply("DELETE", "/api/awb/([^/]+)", {status, "application/json", body});
        // Presetting "unset" shows that on success the procedure really returned an empty string.
        QString result = QStringLiteral("unset");
        QCOMPARE(ProcAwbFixture::errorOf([&] { result = fmxProcAWB->fncSameDayStergeAWB(awb); }), error);
        QCOMPARE(f->inRegister(awb), !error.isEmpty());
        QVERIFY(f->inRegister(QStringLiteral("1SDY000000001")));
        if (error.isEmpty())
            QCOMPARE(result, QString());
        // The DELETE follows a single authentication on every row, failing ones included.
        const RecordedRequest r = afterToken();
        QCOMPARE(r.method + ' ' + r.path, QByteArray("DELETE /api/awb/1SDY241067423"));
        QCOMPARE(r.header("X-AUTH-TOKEN"), QByteArray("sd-token-1"));
    }
};

QTEST_MAIN(ProcAwbSameDayTest)
#include "tst_procawb_sameday.moc"
