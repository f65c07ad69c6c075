#include <memory>

#include <QTest>

#include "platform/core/AppError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgQuery.h"
#include "platform/db/PgSQL.h"
#include "platform/db/PgTransaction.h"
#include "tests/support/CompanyData.h"
#include "tests/support/TestFixture.h"

// A connection opens when a statement needs it and closes as soon as no open dataset holds it
// and no transaction is in progress: the server sees the program's sessions come and go.
class DisconnectedModeTest : public QObject
{
    Q_OBJECT

private:
    TestFixture<CompanyData> m_db;

    std::unique_ptr<PgQuery> query(const QString &sql)
    {
        auto q = std::make_unique<PgQuery>();
        q->setConnection(&m_db->connection);
        q->setSql(sql);
        return q;
    }
    // The server ends a session a moment after the client said goodbye.
    void verifySessions(int expected)
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_db->programSessions(), expected, 5000);
    }
    QStringList ledger() { return m_db->execCompany(QStringLiteral("select line from t_ledger order by line")); }

private slots:
    void initTestCase()
    {
        m_db.create(QStringLiteral("create table t_ledger (line text primary key);"
                                   "grant all on t_ledger to zub;"));
    }
    void init()
    {
        m_db->execCompany(QStringLiteral("delete from t_ledger"));
        m_db->connection.close();
        verifySessions(0);
    }
    void cleanupTestCase()
    {
        m_db.release();
    }

    void openDatasetsHoldTheConnection()
    {
        auto first = query(QStringLiteral("select 1 as a"));
        auto second = query(QStringLiteral("select 2 as b"));
        first->open();
        QVERIFY(m_db->connection.isConnected());
        verifySessions(1);
        second->open();
        second->refresh();
        verifySessions(1);  // one connection, whatever the number of datasets
        first->close();
        QVERIFY(m_db->connection.isConnected());
        second->close();
        QVERIFY(!m_db->connection.isConnected());
        verifySessions(0);

        // A dataset that goes while open lets its connection go.
        first->open();
        first.reset();
        QVERIFY(!m_db->connection.isConnected());
    }

    void commandsAndFailedOpensLeaveNoSession()
    {
        PgSQL insert;
        insert.setConnection(&m_db->connection);
        insert.setSql(QStringLiteral("insert into t_ledger values (:pLine)"));
        insert.setParam(QStringLiteral("pLine"), QStringLiteral("a"));
        QCOMPARE(insert.execute(), 1);
        QVERIFY(!m_db->connection.isConnected());
        QVERIFY_THROWS_EXCEPTION(DbError, insert.execute());  // duplicate key
        QVERIFY(!m_db->connection.isConnected());

        auto bad = query(QStringLiteral("select * from no_such_table"));
        QVERIFY_THROWS_EXCEPTION(DbError, bad->open());
        QVERIFY(!bad->isActive());
        QCOMPARE(m_db->connection.holdCount(), 0);
        QVERIFY(!m_db->connection.isConnected());
        verifySessions(0);
    }

    void transactionKeepsItsConnectionAndStaysAtomic()
    {
        PgSQL insert;
        insert.setConnection(&m_db->connection);
        insert.setSql(QStringLiteral("insert into t_ledger values (:pLine)"));

        runInTransaction(m_db->connection, [&] {
            insert.setParam(QStringLiteral("pLine"), QStringLiteral("awb"));
            insert.execute();
            QVERIFY(m_db->connection.isConnected());  // no dataset holds it: the transaction does
            insert.setParam(QStringLiteral("pLine"), QStringLiteral("poz"));
            insert.execute();
        });
        QCOMPARE(ledger(), (QStringList{QStringLiteral("awb"), QStringLiteral("poz")}));
        QVERIFY(!m_db->connection.isConnected());

        // The second statement fails: the first one is undone with it.
        QVERIFY_THROWS_EXCEPTION(DbError, runInTransaction(m_db->connection, [&] {
            insert.setParam(QStringLiteral("pLine"), QStringLiteral("new"));
            insert.execute();
            insert.setParam(QStringLiteral("pLine"), QStringLiteral("awb"));
            insert.execute();
        }));
        QCOMPARE(ledger(), (QStringList{QStringLiteral("awb"), QStringLiteral("poz")}));
        QVERIFY(!m_db->connection.isConnected());
        verifySessions(0);
    }

    void holdOutlivingItsConnectionDoesNothing()
    {
        auto connection = std::make_unique<PgConnection>();
        m_db->connectCompany(*connection);
        PgQuery q;
        q.setConnection(connection.get());
        q.setSql(QStringLiteral("select 1 as a"));
        q.open();
        connection.reset();
        q.setConnection(nullptr);
        q.close();
        verifySessions(0);
    }
};

QTEST_GUILESS_MAIN(DisconnectedModeTest)
#include "tst_disconnectedmode.moc"
