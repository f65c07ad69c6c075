#include <chrono>

#include <QTest>

#include "platform/db/PgConnection.h"
#include "platform/db/PgSQL.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFixture.h"

using namespace std::chrono_literals;

// Connecting ends within the connection's time-out whatever the server does, with a message
// that names the server that did not answer; other failures keep the driver's own message.
class ConnectTimeoutTest : public QObject
{
    Q_OBJECT

private:
    TestFixture<TestDatabases> m_db;

    // Runs one statement on a connection like the fixture's, pointed at another port.
    QString errorAtPort(int port)
    {
        PgConnection connection;
        m_db->connectCompany(connection);
        connection.setPort(port);
        connection.setConnectTimeout(300ms);
        PgSQL statement;
        statement.setConnection(&connection);
        statement.setSql(QStringLiteral("select 1"));
        const QString error = errorOf([&] { statement.execute(); });
        if (connection.isConnected())
            return QStringLiteral("connected");
        return error;
    }

private slots:
    void initTestCase()
    {
        m_db.create();
    }
    void cleanupTestCase()
    {
        m_db.release();
    }

    void defaultIsFifteenSeconds()
    {
        QCOMPARE(PgConnection().connectTimeout(), std::chrono::milliseconds(15s));
    }

    void silentServerGivesUp_data()
    {
        QTest::addColumn<bool>("queueFull");
        QTest::newRow("accepts and never speaks") << false;
        QTest::newRow("never completes the connection") << true;
    }
    void silentServerGivesUp()
    {
        QFETCH(bool, queueFull);
        const SilentServer accepting;
        const UnansweredPort unanswered;
        const int port = queueFull ? unanswered.port() : accepting.port();
        const QString error = errorAtPort(port);
        QCOMPARE(error, QStringLiteral("The database server \"127.0.0.1\", port %1, database \"%2\" did not answer within 0.3 s")
                            .arg(port)
                            .arg(m_db->companyDb()));
    }

    // A port where nothing listens answers at once: the driver's message, not a time-out.
    void refusedConnectionKeepsTheDriversMessage()
    {
        const int port = refusedPort();
        const QString error = errorAtPort(port);
        QVERIFY2(error.contains(QStringLiteral("Connection refused")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("did not answer")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(ConnectTimeoutTest)
#include "tst_connecttimeout.moc"
