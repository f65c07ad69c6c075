#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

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
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost));
        QTest::ignoreMessage(QtCriticalMsg,
                             qPrintable(QStringLiteral("The fake server cannot listen on 127.0.0.1:%1.").arg(taken.serverPort())));
        QVERIFY_THROWS_EXCEPTION(FakeServerError, FakeHttpServer(scheme, taken.serverPort()));
    }

    void serverOnAChosenFreePortListens()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const int port = probe.serverPort();
        probe.close();
        FakeHttpServer server(FakeHttpServer::Scheme::Http, port);
        QCOMPARE(server.port(), port);
        QCOMPARE(server.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(port));
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(client.waitForConnected(5000));
    }
};

QTEST_GUILESS_MAIN(FakeServersTest)
#include "tst_fakeservers.moc"
