#include <chrono>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>

#include "platform/db/PgConnection.h"
#include "platform/db/PgSQL.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFixture.h"

using namespace std::chrono_literals;

namespace
{
    // A loopback port where nothing ever answers: the kernel completes the TCP handshakes it has
    // room for and nobody reads; once its queue of waiting connections is full, it drops every
    // further connection request without a reply, as a server behind a silent firewall does.
    class SilentPort
    {
    public:
        explicit SilentPort(bool full)
        {
            m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
                || ::listen(m_listener, full ? 0 : 8) != 0
                || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
                qFatal("silent port: %s", strerror(errno));
            m_port = ntohs(address.sin_port);
            // A backlog of 0 leaves room for one connection: take it.
            if (full) {
                m_fillers.push_back(::socket(AF_INET, SOCK_STREAM, 0));
                if (::connect(m_fillers.back(), reinterpret_cast<sockaddr *>(&address), length) != 0)
                    qFatal("silent port: %s", strerror(errno));
            }
        }
        ~SilentPort()
        {
            for (const int socket : m_fillers)
                ::close(socket);
            ::close(m_listener);
        }
        SilentPort(const SilentPort &) = delete;
        SilentPort &operator=(const SilentPort &) = delete;

        int port() const { return m_port; }

    private:
        int m_listener = -1;
        int m_port = 0;
        std::vector<int> m_fillers;
    };
}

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
        const SilentPort silent(queueFull);
        const QString error = errorAtPort(silent.port());
        QCOMPARE(error, QStringLiteral("The database server \"127.0.0.1\", port %1, database \"%2\" did not answer within 0.3 s")
                            .arg(silent.port())
                            .arg(m_db->companyDb()));
    }

    // A port where nothing listens answers at once: the driver's message, not a time-out.
    void refusedConnectionKeepsTheDriversMessage()
    {
        const int port = [] {
            const SilentPort closed(false);
            return closed.port();
        }();
        const QString error = errorAtPort(port);
        QVERIFY2(error.contains(QStringLiteral("Connection refused")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("did not answer")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(ConnectTimeoutTest)
#include "tst_connecttimeout.moc"
