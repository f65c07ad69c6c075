#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/core/AppError.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/net/HttpFileGet.h"
#include "platform/net/QpMultipartForm.h"
#include "platform/net/RestClient.h"
#include "platform/net/RestResponse.h"
#include "tests/fakes/FakeHttpServer.h"
#include "tests/fakes/FetchBody.h"
#include "tests/fakes/RawHttpServer.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FolderContents.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestFixture.h"

namespace
{
    const QByteArray earlierLabel = "%PDF-1.4 the earlier label";

    // A whole 200 reply carrying `body` as a PDF.
    QByteArray pdfReply(const QByteArray &body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\n\r\n" + body;
    }
}

// The limits every request keeps: the read time-out for uploads, the connect time-out, how
// far redirects are followed, the largest reply body, and how long a whole request may take.
class HttpLimitsTest : public QObject
{
    Q_OBJECT

    static void restAndFile()
    {
        QTest::addColumn<QString>("client");
        QTest::newRow("REST") << "rest";
        QTest::newRow("file download") << "file";
    }

    static FakeReply redirectTo(const QByteArray &location)
    {
        FakeReply reply{302, "text/plain", "moved"};
        reply.headers.append({QByteArray("Location"), location});
        return reply;
    }

    // A reply that grows past the body limit only once decompressed.
    static FakeReply deflated(qint64 size)
    {
        FakeReply reply{200, "application/octet-stream", qCompress(QByteArray(size, 'x'), 9).mid(4)};
        reply.headers.append({QByteArray("Content-Encoding"), QByteArray("deflate")});
        return reply;
    }

private slots:
    void initTestCase()
    {
        pinTestLocale(QLocale::c());
        TestCertificates::installTrustingSettings();
    }

    // Before, libcurl's low-speed check counted the uploaded bytes of the last seconds
    // and an upload waited several seconds longer than the read time-out.
    void uploadToSilentServerGivesUpWithinReadTimeout_data()
    {
        QTest::addColumn<bool>("multipart");
        QTest::newRow("multipart upload with a file") << true;
        QTest::newRow("REST POST body") << false;
    }
    void uploadToSilentServerGivesUpWithinReadTimeout()
    {
        QFETCH(bool, multipart);
        QTemporaryDir dir;
        const QString filePath = dir.filePath(QStringLiteral("ruvek1awb.csv"));
        QFile file(filePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(20000, 'a'));
        file.close();

        SilentServer silent;
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (multipart) {
            QpMultipartForm form;
            form.addText(QStringLiteral("username"), QStringLiteral("u"));
            form.addFile(QStringLiteral("fisier"), filePath, QStringLiteral("text/csv"));
            error = errorOf([&] { postMultipart(silent.baseUrl() + QStringLiteral("/import_awb_integrat.php"), form, {30, 1}); });
        } else {
            RestClient client;
            RestResponse response;
            RestRequest request(&client, &response);
            client.setBaseUrl(silent.baseUrl());
            client.setTimeouts({30, 1});
            request.setMethod(RestMethod::Post);
            request.addParam(QStringLiteral("body"), QString(20000, u'b'), RestParamKind::Body);
            error = errorOf([&] { request.execute(); });
        }
        const qint64 elapsed = timer.elapsed();
        QVERIFY2(error.startsWith(QLatin1String("Operation too slow: nothing was received or sent for 1 seconds")),
                 qPrintable(error));
        // one second of silence, checked about once a second; the old check took six or more
        QVERIFY2(elapsed < 4500, qPrintable(QString::number(elapsed)));
    }

    void refusedRedirectsLeaveNoFile_data()
    {
        QTest::addColumn<bool>("https");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("error");
        QTest::newRow("HTTP to FTP") << false << QByteArray("ftp://127.0.0.1/awb.pdf") << "Redirect refused";
        QTest::newRow("HTTPS to FTP") << true << QByteArray("ftp://127.0.0.1/awb.pdf") << "Redirect refused";
        QTest::newRow("HTTPS to file") << true << QByteArray("file:///etc/passwd") << "Redirect refused";
        QTest::newRow("HTTPS to HTTP") << true << QByteArray("http://127.0.0.1:1/awb.pdf") << "Redirect refused";
        QTest::newRow("loop") << false << QByteArray("/loop") << "Too many redirects";
    }
    void refusedRedirectsLeaveNoFile()
    {
        QFETCH(bool, https);
        QFETCH(QByteArray, location);
        QFETCH(QString, error);
        FakeHttpServer server(https ? FakeHttpServer::Scheme::Https : FakeHttpServer::Scheme::Http);
        server.reply("GET", "/loop", redirectTo(location));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("awb.pdf"));
        const QString url = server.baseUrl() + QStringLiteral("/loop");
        const QString message = errorOf([&] { httpGetToFile(url, target); });
        QVERIFY2(message.startsWith(error + QStringLiteral(": ") + url), qPrintable(message));
        if (location != "/loop")
            QVERIFY2(message.contains(QString::fromUtf8(location)), qPrintable(message));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(server.requestCount(), location == "/loop" ? 1 + int(CurlSession::maxRedirects) : 1);
    }

    void fewRedirectsWithinTheSameSchemeAreFollowed()
    {
        FakeHttpServer server(FakeHttpServer::Scheme::Https);
        server.reply("GET", "/a", redirectTo("/b"));
        server.reply("GET", "/b", redirectTo(server.baseUrl().toUtf8() + "/c"));
        server.reply("GET", "/c", {200, "application/pdf", "%PDF label"});
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("awb.pdf"));
        QCOMPARE(httpGetToFile(server.baseUrl() + QStringLiteral("/a"), target).status, 200L);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF label"));
    }

    // A server that never answers the connection (packets dropped), or never answers the
    // TLS handshake on it: every kind of request gives up at its connect time-out and says
    // which server did not answer.
    void connectGivesUpAtTheConnectTimeout_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<bool>("tls");
        for (const char *client : {"rest", "file", "multipart"}) {
            QTest::addRow("%s, connection unanswered", client) << QString::fromLatin1(client) << false;
            QTest::addRow("%s, TLS handshake unanswered", client) << QString::fromLatin1(client) << true;
        }
    }
    void connectGivesUpAtTheConnectTimeout()
    {
        QFETCH(QString, client);
        QFETCH(bool, tls);
        UnansweredPort unanswered;
        SilentServer silent;
        const int port = tls ? silent.port() : unanswered.port();
        const QString url = QStringLiteral("%1://127.0.0.1:%2/label").arg(tls ? "https" : "http").arg(port);
        // the read time-out is far longer: only the connect time-out can end the request
        const HttpTimeouts timeouts{1, 600};
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("awb.pdf"));
        const QString message = errorOf([&] { fetchBody(client, url, target, timeouts); });
        QVERIFY2(message.contains(QLatin1String("timeout"), Qt::CaseInsensitive)
                     || message.contains(QLatin1String("timed out"), Qt::CaseInsensitive),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("127.0.0.1")) && message.contains(QString::number(port)), qPrintable(message));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void oversizedReplyFails_data() { restAndFile(); }
    void oversizedReplyFails()
    {
        QFETCH(QString, client);
        FakeHttpServer server;
        server.reply("GET", "/big", deflated(CurlSession::defaultMaxBodyBytes + 1));
        server.reply("GET", "/limit", deflated(CurlSession::defaultMaxBodyBytes));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("awb.pdf"));
        const auto fetch = [&](const QString &path) { return qint64(fetchBody(client, server.baseUrl() + path, target).size()); };
        const QString message = errorOf([&] { fetch(QStringLiteral("/big")); });
        QCOMPARE(message, QStringLiteral("The reply of %1/big is larger than 64 MB; the request was given up.").arg(server.baseUrl()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(fetch(QStringLiteral("/limit")), CurlSession::defaultMaxBodyBytes);
    }

    // A byte every half second never leaves the 2 s read time-out's silence, and the whole
    // body would take 30 s: the request ends at four read time-outs (8 s) from its start, the
    // earlier label stays and nothing is left beside it. The address in the message has no
    // query, where a password may be.
    void tricklingReplyIsGivenUpAtFourReadTimeouts_data() { restAndFile(); }
    void tricklingReplyIsGivenUpAtFourReadTimeouts()
    {
        QFETCH(QString, client);
        RawHttpServer server(pdfReply(QByteArray(60, 'x')), std::chrono::milliseconds(500));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("awb.pdf"));
        QVERIFY(putFile(target, earlierLabel));
        const QString url = server.baseUrl() + QStringLiteral("/label");
        QElapsedTimer timer;
        timer.start();
        const QString message = errorOf([&] { fetchBody(client, url + QStringLiteral("?password=s3cret"), target, {30, 2}); });
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(message, QStringLiteral("The reply of %1 did not end within 8 seconds of the request's start "
                                         "(four times the read time-out); the request was given up.").arg(url));
        QVERIFY2(elapsed < 20000, qPrintable(QString::number(elapsed)));  // well before the body's end
        QCOMPARE(folderContents(dir.path()), QStringList{QStringLiteral("awb.pdf=") + QString::fromLatin1(earlierLabel)});
        QCOMPARE(server.requests().size(), 1);
    }

    // Replies that end within four read time-outs are whole, however many bytes they carry
    // and however long they take beyond one read time-out.
    void replyEndingWithinFourReadTimeoutsIsKept_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("byteIntervalMs");
        for (const char *client : {"rest", "file"}) {
            QTest::addRow("%s, 4 MB at once", client) << QString::fromLatin1(client) << QByteArray(4 * 1024 * 1024, 'x') << 0;
            // about 3 s: past the read time-out, well within 8 s
            QTest::addRow("%s, trickling", client) << QString::fromLatin1(client) << QByteArray("%PDF-1.4 new") << 250;
        }
    }
    void replyEndingWithinFourReadTimeoutsIsKept()
    {
        QFETCH(QString, client);
        QFETCH(QByteArray, body);
        QFETCH(int, byteIntervalMs);
        RawHttpServer server(pdfReply(body), std::chrono::milliseconds(byteIntervalMs));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("awb.pdf"));
        QVERIFY(putFile(target, earlierLabel));
        QCOMPARE(fetchBody(client, server.baseUrl() + QStringLiteral("/label"), target, {30, 2}), body);
        QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("awb.pdf")});
    }
};

QTEST_GUILESS_MAIN(HttpLimitsTest)
#include "tst_httplimits.moc"
