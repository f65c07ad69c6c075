/*
 * Tests FakeHttpServer itself over both schemes. A server asked for a port that is already held
 * must log a critical message naming that port and throw FakeServerError. A server given a free
 * port must listen on exactly that port and serve a registered reply.
 */
#include <QTest>

#include "platform/net/RestClient.h"
#include "tests/fakes/FakeHttpServer.h"

Q_DECLARE_METATYPE(FakeHttpServer::Scheme)

// The fake servers themselves: one that cannot listen fails the test at once instead of
// waiting for a server loop that never starts.
class FakeServersTest : public QObject
{
    Q_OBJECT

private slots:
    void serverOnATakenPortFailsAtOnce_data()
    {
        QTest::addColumn<FakeHttpServer::Scheme>("scheme");
        QTest::newRow("HTTP") << FakeHttpServer::Scheme::Http;
        QTest::newRow("HTTPS") << FakeHttpServer::Scheme::Https;
    }
    void serverOnATakenPortFailsAtOnce()
    {
        QFETCH(FakeHttpServer::Scheme, scheme);
        // Holds the port for the whole test, so the second server cannot bind it.
        SilentServer taken;
        // Registered before the constructor runs, because the constructor logs the message just
        // before it throws.
        QTest::ignoreMessage(QtCriticalMsg,
                             qPrintable(QStringLiteral("The fake server cannot listen on 127.0.0.1:%1.").arg(taken.port())));
        QVERIFY_THROWS_EXCEPTION(FakeServerError, FakeHttpServer(scheme, taken.port()));
    }

    void serverOnAChosenFreePortAnswers()
    {
        const int port = refusedPort();
        FakeHttpServer server(FakeHttpServer::Scheme::Http, port);
        server.reply("GET", "/x", {200, "text/plain", "here"});
        // The server must keep the requested port rather than fall back to another.
        QCOMPARE(server.port(), port);
        StandaloneRequest get(QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("/x"), RestMethod::Get, {});
        QCOMPARE(get.send().body, QByteArray("here"));
    }
};

QTEST_GUILESS_MAIN(FakeServersTest)
#include "tst_fakeservers.moc"
