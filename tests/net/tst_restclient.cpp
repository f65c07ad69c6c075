/*
 * Drives RestClient, RestRequest and RestResponse against a FakeHttpServer on loopback. From what
 * the server recorded, it checks how a base URL and a resource join into a target, and how each
 * parameter kind is placed and encoded. It also checks which statuses become errors, how reply
 * bytes are decoded, and how transport and TLS failures are reported. Each test ties one request
 * to one client and one response, sets the base URL on the client, then fills in and executes the
 * request.
 */
#include <QTest>

#include "platform/core/AppError.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/net/RestClient.h"
#include "platform/net/RestResponse.h"
#include "tests/fakes/FakeHttpServer.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestFixture.h"

// Registered so these types can be carried in QTest data columns.
Q_DECLARE_METATYPE(RestMethod)
Q_DECLARE_METATYPE(RestParamKind)

namespace
{
    // One request parameter for a data row; kind decides whether it goes to the path, the query,
    // the body or the headers.
    struct Param
    {
        QString name, value;
        RestParamKind kind;
    };
}
Q_DECLARE_METATYPE(QList<Param>)

// The REST client against a loopback server: addresses, encodings, bodies, statuses,
// transport failures and TLS verification.
class RestClientTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        pinTestLocale(QLocale::c());
        TestCertificates::installTrustingSettings();
    }

    void request_data()
    {
        QTest::addColumn<QString>("basePath");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<RestMethod>("method");
        QTest::addColumn<QList<Param>>("params");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");

        using K = RestParamKind;
        // When neither side has a slash at the join, the client inserts exactly one.
        QTest::newRow("slash added") << "/api" << "authenticate" << RestMethod::Post << QList<Param>{}
                                     << QByteArray("/api/authenticate") << QByteArray() << QByteArray();
        // A slash on either side is enough, and the two rows here show no double slash appears.
        QTest::newRow("base ends with slash") << "/api/" << "x" << RestMethod::Get << QList<Param>{}
                                              << QByteArray("/api/x") << QByteArray() << QByteArray();
        QTest::newRow("resource starts with slash") << "/api" << "/x" << RestMethod::Get << QList<Param>{}
                                                    << QByteArray("/api/x") << QByteArray() << QByteArray();
        // A resource starting with ? is appended with no slash, so it becomes the query of the
        // base path.
        QTest::newRow("resource starts with ?") << "/api" << "?a=1" << RestMethod::Get << QList<Param>{}
                                                << QByteArray("/api?a=1") << QByteArray() << QByteArray();
        // An empty resource leaves the base as it is, including its already-encoded query: + and
        // %26 are neither decoded nor encoded a second time.
        QTest::newRow("empty resource keeps base and its query")
            << "/shipment/cancel?username=a+b&x=%26" << "" << RestMethod::Get << QList<Param>{}
            << QByteArray("/shipment/cancel?username=a+b&x=%26") << QByteArray() << QByteArray();
        // Each {name} placeholder is replaced by its UrlSegment value, percent-encoded so that / #
        // ? and space cannot split the path: "1SDY/2 #?" becomes 1SDY%2F2%20%23%3F.
        QTest::newRow("segments encoded")
            << "" << "api/awb/{awbNumber}/{format}" << RestMethod::Get
            << QList<Param>{{"awbNumber", "1SDY/2 #?", K::UrlSegment}, {"format", "A4", K::UrlSegment}}
            << QByteArray("/api/awb/1SDY%2F2%20%23%3F/A4") << QByteArray() << QByteArray();
        // Reserved characters and space become %XX, and non-ASCII becomes its UTF-8 bytes; the
        // unreserved ~ - . _ pass through, and parameters keep their order.
        QTest::newRow("query encoded, unreserved kept")
            << "" << "print" << RestMethod::Get
            << QList<Param>{{"api_key", "k+&=# ă~-._", K::Query}, {"awbno", "5001", K::Query}}
            << QByteArray("/print?api_key=k%2B%26%3D%23%20%C4%83~-._&awbno=5001") << QByteArray() << QByteArray();
        // A Form parameter on a GET is moved into the query, where a space is written %20.
        QTest::newRow("GET form fields go to the query")
            << "" << "get_status" << RestMethod::Get << QList<Param>{{"a", "1 2", K::Form}}
            << QByteArray("/get_status?a=1%202") << QByteArray() << QByteArray();
        // In a POST form body a space is written as +, unlike the %20 used in the query, while = &
        // and + are escaped.
        QTest::newRow("POST form fields urlencoded")
            << "" << "awb_tracking_integrat.php" << RestMethod::Post
            << QList<Param>{{"username", "ion pop", K::Form}, {"user_pass", "p=&+ă", K::Form}, {"display_mode", "3", K::Form}}
            << QByteArray("/awb_tracking_integrat.php") << QByteArray("application/x-www-form-urlencoded")
            << QByteArray("username=ion+pop&user_pass=p%3D%26%2B%C4%83&display_mode=3");
        // A single Body parameter is sent as the whole body, not as name=value, and is labelled as
        // UTF-8 plain text.
        QTest::newRow("one body field is the body")
            << "" << "api/x" << RestMethod::Post << QList<Param>{{"body", "{\"a\":1}", K::Body}}
            << QByteArray("/api/x") << QByteArray("text/plain; charset=UTF-8") << QByteArray("{\"a\":1}");
    }

    void request()
    {
        QFETCH(QString, basePath);
        QFETCH(QString, resource);
        QFETCH(RestMethod, method);
        QFETCH(QList<Param>, params);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);

        FakeHttpServer server;
        // Every path answers 200 "ok" for both methods, so each row checks only what the client
        // sent.
        server.route("GET", ".*", [](const RecordedRequest &, const QRegularExpressionMatch &) { return FakeReply{200, "text/plain", "ok"}; });
        server.route("POST", ".*", [](const RecordedRequest &, const QRegularExpressionMatch &) { return FakeReply{200, "text/plain", "ok"}; });
        RestClient client;
        RestResponse response;
        // The request keeps the client and response it is given; both are declared first, so they
        // are destroyed after it.
        RestRequest request(&client, &response);
        // The base URL is set after the request is built, so execute has to take it from the
        // client at that moment.
        client.setBaseUrl(server.baseUrl() + basePath);
        request.setResource(resource);
        request.setMethod(method);
        for (const Param &p : params)
            request.addParam(p.name, p.value, p.kind);
        request.execute();

        QCOMPARE(response.statusCode(), 200L);
        QCOMPARE(response.content(), QStringLiteral("ok"));
        const RecordedRequest r = server.lastRequest();
        QCOMPARE(r.method, method == RestMethod::Get ? QByteArray("GET") : QByteArray("POST"));
        // The server records path and query separately; they are joined again here to compare with
        // the row's single target.
        QCOMPARE(r.query.isEmpty() ? r.path : r.path + '?' + r.query, target);
        QCOMPARE(r.header("Content-Type"), contentType);
        QCOMPARE(r.body, body);
        // Every POST carries a Content-Length equal to its body size, "0" for the empty-body row.
        if (method == RestMethod::Post)
            QCOMPARE(r.header("Content-Length"), QByteArray::number(body.size()));
        // With no Expect header the body is sent at once instead of waiting for a 100 Continue
        // reply.
        QVERIFY(!r.hasHeader("Expect"));
    }

    void multipartBodyFields_data()
    {
        QTest::addColumn<RestParamKind>("firstKind");
        QTest::newRow("two body fields") << RestParamKind::Body;
        QTest::newRow("a body field beside a form field") << RestParamKind::Form;
    }
    // Two Body parameters, or a Body beside a Form parameter, switch the body to
    // multipart/form-data. Each field becomes a part with only a Content-Disposition line and its
    // raw value. Unlike QpMultipartForm parts, there is no Content-Type or transfer encoding, and
    // '=' and non-ASCII letters are left unescaped.
    void multipartBodyFields()
    {
        QFETCH(RestParamKind, firstKind);
        FakeHttpServer server;
        server.reply("POST", "/api/awb", {201, "application/json", "{}"});
        RestClient client;
        RestResponse response;
        RestRequest request(&client, &response);
        client.setBaseUrl(server.baseUrl());
        request.setResource(QStringLiteral("api/awb"));
        request.setMethod(RestMethod::Post);
        // A Header parameter goes into the request headers as is, space and slash included, and
        // never becomes a part.
        request.addParam(QStringLiteral("X-AUTH-TOKEN"), QStringLiteral("t o/k"), RestParamKind::Header);
        request.addParam(QStringLiteral("pickupPoint"), QStringLiteral("12=3"), firstKind);
        request.addParam(QStringLiteral("awbRecipient[name]"), QStringLiteral("Ion Ţăran"), RestParamKind::Body);
        request.execute();

        QCOMPARE(response.statusCode(), 201L);
        const RecordedRequest r = server.lastRequest();
        QCOMPARE(r.header("X-AUTH-TOKEN"), QByteArray("t o/k"));
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        const QList<RecordedPart> parts = r.parts();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].headerLines, QList<QByteArray>{"Content-Disposition: form-data; name=\"pickupPoint\""});
        QCOMPARE(parts[0].data, QByteArray("12=3"));
        QCOMPARE(parts[1].headerLines, QList<QByteArray>{"Content-Disposition: form-data; name=\"awbRecipient[name]\""});
        QCOMPARE(parts[1].data, QStringLiteral("Ion Ţăran").toUtf8());
        // The fields stay out of the query even though the body is multipart.
        QCOMPARE(r.query, QByteArray());
    }

    void statuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // Statuses below 500 are not errors: the status and the body reach the response, and the
        // caller must check them.
        QTest::newRow("404 reaches the caller") << 404 << QString();
        QTest::newRow("499 reaches the caller") << 499 << QString();
        // From 500 up, execute throws and the message is the server's status line.
        QTest::newRow("500 fails with the status line") << 500 << "HTTP/1.1 500 Internal Server Error";
        QTest::newRow("503 fails with the status line") << 503 << "HTTP/1.1 503 Service Unavailable";
    }

    void statuses()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        FakeHttpServer server;
        server.reply("GET", "/x", {status, "text/plain", "reply body"});
        RestClient client;
        RestResponse response;
        RestRequest request(&client, &response);
        client.setBaseUrl(server.baseUrl());
        request.setResource(QStringLiteral("x"));
        // An empty expected message means execute must return normally; only then are the response
        // fields checked.
        QCOMPARE(errorOf([&] { request.execute(); }), error);
        if (error.isEmpty()) {
            QCOMPARE(response.statusCode(), long(status));
            QCOMPARE(response.content(), QStringLiteral("reply body"));
        }
    }

    void bodyReadWithDeclaredCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("utf-8") << QByteArray("text/plain; charset=utf-8") << QByteArray("\xC8\x9A\x61r\xC4\x83");
        QTest::newRow("windows-1250") << QByteArray("text/html; charset=windows-1250") << QByteArray("\xDE\x61r\xE3");
        // The charset value may be quoted, and it is still recognised.
        QTest::newRow("quoted charset") << QByteArray("text/html; charset=\"ISO-8859-2\"") << QByteArray("\xDE\x61r\xE3");
        // An unknown charset does not fail the request; the body is read as UTF-8 instead.
        QTest::newRow("unknown charset read as utf-8") << QByteArray("text/plain; charset=x-no-such-set")
                                                       << QByteArray("\xC8\x9A\x61r\xC4\x83");
    }

    void bodyReadWithDeclaredCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, bytes);
        FakeHttpServer server;
        server.reply("GET", "/x", {200, contentType, bytes});
        RestClient client;
        RestResponse response;
        RestRequest request(&client, &response);
        // The whole URL sits in the base here, and the resource stays empty.
        client.setBaseUrl(server.baseUrl() + QStringLiteral("/x"));
        request.execute();
        // The UTF-8 rows and the single-byte rows decode to letters that differ only in
        // comma-below versus cedilla, so the expected text is picked by the first byte.
        const QString expected = bytes.startsWith("\xC8") ? QStringLiteral("Țară") : QStringLiteral("Ţară");
        QCOMPARE(response.content(), expected);
        // rawBytes gives the body exactly as received, whatever the charset.
        QCOMPARE(response.rawBytes(), bytes);
    }

    void headerWithLineBreakIsRefused()
    {
        FakeHttpServer server;
        RestClient client;
        RestResponse response;
        RestRequest request(&client, &response);
        client.setBaseUrl(server.baseUrl());
        // A CR LF in a header value would end that header and start a new one, so execute refuses
        // the value.
        request.addParam(QStringLiteral("X-AUTH-TOKEN"), QStringLiteral("tok\r\nX-Evil: 1"), RestParamKind::Header);
        QCOMPARE(errorOf([&] { request.execute(); }),
                 QStringLiteral("The value of the request header \"X-AUTH-TOKEN\" holds a line break (CR or LF); "
                                "the request was not sent."));
        // The check runs before any connection is made: the server received nothing.
        QCOMPARE(server.requestCount(), 0);
    }

    void transportFailures()
    {
        RestClient client;
        RestResponse response;
        RestRequest request(&client, &response);
        QCOMPARE(client.timeouts().connectSeconds, 30L);
        QCOMPARE(client.timeouts().readSeconds, 30L);

        // The error text is expected to carry the transport's own connection message.
        client.setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(refusedPort()));
        const QString refused = errorOf([&] { request.execute(); });
        QVERIFY2(refused.contains(QLatin1String("Couldn't connect to server")), qPrintable(refused));

        SilentServer silent;
        client.setBaseUrl(silent.baseUrl());
        // {30, 1} keeps the 30-second connect limit and cuts the read limit to one second, so the
        // silent server makes execute fail quickly.
        client.setTimeouts({30, 1});
        const QString silence = errorOf([&] { request.execute(); });
        QVERIFY2(silence.startsWith(QLatin1String("Operation too slow")), qPrintable(silence));
    }

    void tlsIsVerified()
    {
        FakeHttpServer server(FakeHttpServer::Scheme::Https);
        server.reply("GET", "/x", {200, "text/plain", "secure"});
        RestClient client;
        RestResponse response;
        RestRequest request(&client, &response);
        client.setBaseUrl(server.baseUrl() + QStringLiteral("/x"));
        request.execute();
        QCOMPARE(response.content(), QStringLiteral("secure"));
        // HTTP/1.1 only, never HTTP/2, whose replies have no status line to quote
        QCOMPARE(server.alpnOffered(), QList<QByteArray>{"http/1.1"});

        // Without the private certificate authority the server is not trusted.
        DeploymentSettings settings = DeploymentSettings::current();
        // Kept so it can be put back, since DeploymentSettings::current is read by every later
        // call.
        const QString ca = settings.caBundle.value();
        settings.caBundle = QString();
        DeploymentSettings::setCurrent(settings);
        const QString error = errorOf([&] { request.execute(); });
        // The bundle is restored before the QVERIFY, so a failed check cannot leave the CA
        // removed.
        settings.caBundle = ca;
        DeploymentSettings::setCurrent(settings);
        QVERIFY2(error.contains(QLatin1String("certificate")), qPrintable(error));
        // Still one request: the first execute was served, and the second stopped at the TLS
        // handshake before any request reached the server.
        QCOMPARE(server.requestCount(), 1);
    }
};

QTEST_GUILESS_MAIN(RestClientTest)
#include "tst_restclient.moc"
