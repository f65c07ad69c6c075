/*
 * Runs a plpgsql function through PgStoredProc and an update through PgSQL against a fixture
 * database that initTestCase creates and cleanupTestCase releases. The function's result row fills
 * the out parameters, a null out value refuses a numeric read, and a raised server exception
 * reaches DbError with its own text. The command test checks the changed-row count that execute
 * returns.
 */
#include <QTest>

#include "platform/core/AppError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgSQL.h"
#include "tests/support/CompanyData.h"
#include "tests/support/TestFixture.h"

// A database function whose result row fills out parameters, and a command.
class PgStoredProcTest : public QObject
{
    Q_OBJECT

private:
    // Created once before the first test and released after the last, so every test shares the
    // function, the table and the connection.
    TestFixture<CompanyData> m_db;

private slots:
    void initTestCase()
    {
        m_db.create(QStringLiteral(
            "create function f_totals(pjson text, out pgreutate float, out pvaloare float, out pden text)"
            " language plpgsql as $$ begin"
            "  if pjson = '[]' then pgreutate := null; pvaloare := 0; pden := null;"
            "  elsif pjson = 'bad' then raise exception 'document list % cannot be read', pjson;"
            "  else pgreutate := 12.5; pvaloare := 3; pden := 'Pix, Caiet'; end if; end $$;"
            "create table t_status (awb text, status text);"
            "insert into t_status values ('A1', null), ('A2', null);"
            "grant all on t_status to zub;"));
    }
    void cleanupTestCase()
    {
        m_db.release();
    }

    void outParameters()
    {
        PgStoredProc proc;
        proc.setConnection(&m_db->connection);
        proc.setSql(QStringLiteral("SELECT * FROM f_totals(:pjson)"));
        // The name is bound as pJson while the SQL says :pjson, so names match without regard to
        // case, as the reads under pGreutate and PVALOARE also show.
        proc.setParam(QStringLiteral("pJson"), QStringLiteral("[{\"nrDoc\":\"1\"}]"));
        proc.execute();
        QCOMPARE(proc.param(QStringLiteral("pGreutate")).asFloat(), 12.5);
        QCOMPARE(proc.paramByName(QStringLiteral("PVALOARE")).asFloat(), 3.0);
        QCOMPARE(proc.param(QStringLiteral("pDen")).asString(), QStringLiteral("Pix, Caiet"));
        // After execute fills the out parameters, the input parameter still holds the value it was
        // given.
        QCOMPARE(proc.param(QStringLiteral("pjson")).asString(), QStringLiteral("[{\"nrDoc\":\"1\"}]"));

        proc.setParam(QStringLiteral("pJson"), QStringLiteral("[]"));
        proc.execute();
        QVERIFY(proc.param(QStringLiteral("pGreutate")).isNull());
        try {
            // Reading a null as a number throws a DbError whose message names the parameter,
            // rather than returning zero; asString on the same kind of null gives an empty string.
            proc.param(QStringLiteral("pGreutate")).asFloat();
            QFAIL("a null was read as a number");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("pGreutate")), qPrintable(e.message()));
        }
        QCOMPARE(proc.param(QStringLiteral("pValoare")).asFloat(), 0.0);
        QCOMPARE(proc.param(QStringLiteral("pDen")).asString(), QString());
    }

    void serverErrorCarriesItsMessage()
    {
        PgStoredProc proc;
        proc.setConnection(&m_db->connection);
        proc.setSql(QStringLiteral("SELECT * FROM f_totals(:pjson)"));
        proc.setParam(QStringLiteral("pjson"), QStringLiteral("bad"));
        try {
            proc.execute();
            QFAIL("the function's exception was lost");
        } catch (const DbError &e) {
            // The whole message equals the raised text with the % filled in, with no server prefix
            // added.
            QCOMPARE(e.message(), QStringLiteral("document list bad cannot be read"));
        }
    }

    void commandCountsChangedRows()
    {
        PgSQL cmd;
        cmd.setConnection(&m_db->connection);
        cmd.setSql(QStringLiteral("update t_status set status = :pStatus where awb = :pAwb;"));
        cmd.setParam(QStringLiteral("pStatus"), QStringLiteral("Livrat"));
        cmd.setParam(QStringLiteral("pAwb"), QStringLiteral("A2"));
        // execute returns the number of rows the update changed: one for A2, none for an awb that
        // no row has.
        QCOMPARE(cmd.execute(), 1);
        cmd.setParam(QStringLiteral("pAwb"), QStringLiteral("none"));
        QCOMPARE(cmd.execute(), 0);
        QCOMPARE(m_db->execCompany(QStringLiteral("select coalesce(status, '-') from t_status order by awb")),
                 (QStringList{"-", "Livrat"}));
    }
};

QTEST_GUILESS_MAIN(PgStoredProcTest)
#include "tst_pgstoredproc.moc"
