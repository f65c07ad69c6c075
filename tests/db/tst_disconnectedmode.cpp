#include <memory>

#include <QTest>

#include "platform/core/AppError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgQuery.h"
#include "platform/db/PgSQL.h"
#include "platform/db/PgTransaction.h"
#include "tests/support/CompanyData.h"
#include "tests/support/ErrorOf.h"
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

    // The server ends the transaction's session between its statements (an administrator, a
    // restart, a network fault), or refuses one of them. Whatever the work does with the
    // failures it sees, the call fails and nothing of it is committed; the next action
    // connects anew.
    void transactionThatCannotCommitFails_data()
    {
        QTest::addColumn<bool>("sessionEnds");  // else the statement is refused (a null key)
        QTest::addColumn<int>("at");            // the statement before which it happens (3: the commit)
        QTest::addColumn<bool>("workGoesOn");   // the work takes each failure and goes on
        QTest::newRow("session ends after the first statement") << true << 1 << false;
        QTest::newRow("session ends after the first statement, failures taken") << true << 1 << true;
        QTest::newRow("session ends right after the begin, failures taken") << true << 0 << true;
        QTest::newRow("session ends before the commit") << true << 3 << false;
        QTest::newRow("statement refused, failures taken") << false << 1 << true;
    }
    void transactionThatCannotCommitFails()
    {
        QFETCH(bool, sessionEnds);
        QFETCH(int, at);
        QFETCH(bool, workGoesOn);
        PgSQL insert;
        insert.setConnection(&m_db->connection);
        insert.setSql(QStringLiteral("insert into t_ledger values (:pLine)"));
        int failures = 0;
        const QString error = errorOf([&] {
            runInTransaction(m_db->connection, [&] {
                for (int line = 0; line <= 3; ++line) {
                    if (line == at && sessionEnds)
                        m_db->terminateProgramSessions();
                    if (line == 3)
                        break;
                    const bool refused = line == at && !sessionEnds;
                    insert.setParam(QStringLiteral("pLine"), refused ? QVariant() : QVariant(QString::number(line)));
                    try {
                        insert.execute();
                    } catch (const DbError &) {
                        ++failures;
                        if (!workGoesOn)
                            throw;
                    }
                }
            });
        });
        QVERIFY2(!error.isEmpty(), "a transaction that could not commit reported success");
        // Every statement from the fault on failed: none ran outside the transaction.
        QCOMPARE(failures, at == 3 ? 0 : workGoesOn ? 3 - at : 1);
        QCOMPARE(ledger(), QStringList());
        QVERIFY(!m_db->connection.inTransaction());
        QVERIFY(!m_db->connection.isConnected());
        verifySessions(0);

        // The next statement is the next action: it connects again and works.
        insert.setParam(QStringLiteral("pLine"), QStringLiteral("next"));
        QCOMPARE(insert.execute(), 1);
        QCOMPARE(ledger(), QStringList{QStringLiteral("next")});
        QVERIFY(!m_db->connection.isConnected());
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
