#include <chrono>
#include <memory>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "login/u_dmCon.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/db/PgQuery.h"
#include "tests/db/PrivateNetwork.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TestFixture.h"

#ifndef WZUBAWB_SOURCE_DIR
#define WZUBAWB_SOURCE_DIR "."
#endif

using namespace std::chrono_literals;

namespace
{
    const int kPort = 5432;  // the network is the test's own: nothing else listens in it
    const QString kPassword = QStringLiteral("zub_pw");

    // A PostgreSQL server with SSL and the program's three databases, started with the project's
    // scripts inside the test's private network; stopped and removed when the object goes.
    class PrivateServer
    {
    public:
        PrivateServer() { m_started = run(QStringLiteral("pg_start \"$1\" \"$2\" && pg_create_databases \"$1\" \"$2\"")); }
        ~PrivateServer() { run(QStringLiteral("pg_stop \"$1\"")); }
        PrivateServer(const PrivateServer &) = delete;
        PrivateServer &operator=(const PrivateServer &) = delete;

        bool started() const { return m_started; }
        QString log() const { return m_log; }
        QString caFile() const { return m_dir.path() + QStringLiteral("/ca/ca.crt"); }

    private:
        bool run(const QString &commands)
        {
            QProcess shell;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ZUB_DB_PASSWORD"), kPassword);
            shell.setProcessEnvironment(environment);
            shell.setProcessChannelMode(QProcess::MergedChannels);
            shell.start(QStringLiteral("bash"), {QStringLiteral("-c"),
                                                 QStringLiteral("source \"" WZUBAWB_SOURCE_DIR "/scripts/pg-server.sh\" && ") + commands,
                                                 QStringLiteral("bash"), m_dir.path(), QString::number(kPort)});
            const bool finished = shell.waitForFinished(60000);
            m_log += QString::fromLocal8Bit(shell.readAll());
            return finished && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
        }

        QTemporaryDir m_dir;
        QString m_log;
        bool m_started = false;
    };
}

// The company connection (dmCon.conZub, as the login sets it up) on a server whose network goes
// away in the middle of a statement: the statement fails with the driver's message naming the
// server, in bounded time, instead of waiting for the network to come back; the next statement
// runs on a new session. A statement the server is still working on is never cut for its length.
class LostNetworkTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PrivateServer> m_server;
    std::unique_ptr<TdmCon> m_dm;

    QString run(const QString &sql, QString *value = nullptr)
    {
        PgQuery query;
        query.setConnection(&m_dm->conZub);
        query.setSql(sql);
        const QString error = errorOf([&] {
            query.open();
            if (value)
                *value = query.field(QStringLiteral("a")).asString();
        });
        return error;
    }

    QString serverName() const { return QStringLiteral("\"127.0.0.1\", port %1").arg(kPort); }

private slots:
    void initTestCase()
    {
        pinTestLocale();
        const QString unavailable = enterPrivateNetwork();
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        m_server = std::make_unique<PrivateServer>();
        QVERIFY2(m_server->started(), qPrintable(m_server->log()));

        DeploymentSettings settings;
        for (ConnectionSettings *connection : {&settings.conZub, &settings.conZubMob, &settings.conZubGen}) {
            connection->server = QStringLiteral("127.0.0.1");
            connection->port = kPort;
            connection->user = QStringLiteral("zub");
            connection->password = kPassword;
        }
        settings.conZub.database = QStringLiteral("zub1");
        settings.conZubMob.database = QStringLiteral("zub_mob");
        settings.conZubGen.database = QStringLiteral("zub_gen");
        settings.dbCaBundle = m_server->caFile();
        DeploymentSettings::setCurrent(settings);
        m_dm = std::make_unique<TdmCon>();
        // As the login leaves it: the server proves to be 127.0.0.1 with the deployment's CA.
        m_dm->conZub.setSslMode(QStringLiteral("verify-full"));
        m_dm->conZub.setSslRootCert(m_server->caFile());
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_server.reset();
    }

    // Longer than a session whose network answers nothing is kept (about 17 s).
    void longStatementIsNotCut()
    {
        QString value;
        QCOMPARE(run(QStringLiteral("select 'slept' as a from pg_sleep(19)"), &value), QString());
        QCOMPARE(value, QStringLiteral("slept"));
    }

    void statementFailsWhenTheNetworkGoes()
    {
        QString value;
        QString error;
        QString whileDown;
        QElapsedTimer clock;
        {
            // Without a bound the statement would wait for as long as the network is away: a
            // minute here, after which the reply still arrives.
            const LoopbackOutage outage(1s, 60s);
            clock.start();
            error = run(QStringLiteral("select 'slept' as a from pg_sleep(4)"), &value);
            const qint64 seconds = clock.elapsed() / 1000;
            QVERIFY2(!error.isEmpty(), qPrintable(QStringLiteral("reported \"%1\" after %2 s").arg(value).arg(seconds)));
            QVERIFY2(seconds < 50, qPrintable(QStringLiteral("failed only after %1 s: %2").arg(seconds).arg(error)));
            QVERIFY(!m_dm->conZub.isConnected());
            // Connecting while the network is still away ends with the connect time-out.
            m_dm->conZub.setConnectTimeout(2s);
            whileDown = run(QStringLiteral("select 1 as a"));
            m_dm->conZub.setConnectTimeout(PgConnection().connectTimeout());
        }
        QVERIFY2(error.startsWith(QStringLiteral("The connection to the database server %1, database \"zub1\" was lost: ")
                                      .arg(serverName())),
                 qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("timed out")), qPrintable(error));
        QCOMPARE(whileDown, QStringLiteral("The database server %1, database \"zub1\" did not answer within 2 s").arg(serverName()));

        // The network is back: the next statement runs, on a new session.
        QCOMPARE(run(QStringLiteral("select 'again' as a"), &value), QString());
        QCOMPARE(value, QStringLiteral("again"));
    }
};

QTEST_GUILESS_MAIN(LostNetworkTest)
#include "tst_lostnetwork.moc"
