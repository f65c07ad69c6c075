#include <QSignalSpy>
#include <QTest>

#include "platform/core/AppError.h"
#include "platform/db/PgQuery.h"
#include "tests/support/CompanyData.h"
#include "tests/support/TestFixture.h"

namespace
{
    const QString kAll = QStringLiteral("select * from t order by k");
    // Odd keys in group x, even ones in group y.
    const QString kRows = QStringLiteral(
        "truncate t; insert into t values (1, 'x', 'a'), (2, 'y', 'b'), (3, 'x', 'c'), (4, 'y', 'd'), (5, 'x', 'e'), "
        "(6, 'y', 'f');");
}

// A list that keeps the operator's place across a refresh: the same record by its key (or by
// its fetched values), the nearest remaining row when it is gone, no row when none is left,
// the filter in force; another reading (other parameters, an open) starts on the first row.
class KeptPlaceTest : public QObject
{
    Q_OBJECT

private:
    TestFixture<CompanyData> m_db;

    void prepare(PgQuery &query, const QString &sql, const QStringList &keyFields)
    {
        query.setConnection(&m_db->connection);
        query.setSql(sql);
        query.setKeyFields(keyFields);
        query.setKeepsPlace(true);
    }

    static QString currentKey(PgQuery &query)
    {
        return query.recNo() < 0 ? QStringLiteral("none") : query.field(QStringLiteral("k")).asString();
    }

private slots:
    void initTestCase()
    {
        m_db.create(QStringLiteral("create table t (k integer primary key, grp text, den text); grant all on t to zub;"));
    }
    void cleanupTestCase() { m_db.release(); }
    void init() { m_db->execCompany(kRows); }

    void refreshKeepsThePlace_data()
    {
        QTest::addColumn<QStringList>("keyFields");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("at");      // key of the current row before the refresh
        QTest::addColumn<QString>("change");  // made between the two readings
        QTest::addColumn<QString>("expected");

        const QStringList k{QStringLiteral("k")};
        const QString x = QStringLiteral("grp like 'x%'");
        QTest::newRow("same key, rows added before it") << k << "" << "3" << "insert into t values (0, 'y', 'z')" << "3";
        QTest::newRow("same key, values changed") << k << "" << "3" << "update t set den = 'c2' where k = 3" << "3";
        QTest::newRow("nothing changed, last row") << k << "" << "6" << "" << "6";
        QTest::newRow("key gone: the row that followed") << k << "" << "3" << "delete from t where k = 3" << "4";
        QTest::newRow("gone with the rows before it") << k << "" << "3" << "delete from t where k <= 3" << "4";
        QTest::newRow("gone with its neighbours") << k << "" << "3" << "delete from t where k between 2 and 4" << "5";
        QTest::newRow("first row gone") << k << "" << "1" << "delete from t where k = 1" << "2";
        QTest::newRow("last row gone: the one before") << k << "" << "6" << "delete from t where k >= 5" << "4";
        QTest::newRow("empty result: no current row") << k << "" << "3" << "delete from t" << "none";
        QTest::newRow("filtered, same key") << k << x << "3" << "insert into t values (0, 'x', 'z')" << "3";
        QTest::newRow("filtered, the record now hidden") << k << x << "3" << "update t set grp = 'y' where k = 3" << "5";
        QTest::newRow("filtered, hidden rows gone") << k << x << "5" << "delete from t where k in (2, 4)" << "5";
        QTest::newRow("filtered, nothing passes") << k << x << "3" << "update t set grp = 'y'" << "none";
        // Without a key the record is known by all its fetched values: a changed record is one
        // gone, and the row that now stands after the unchanged rows before it is that record.
        QTest::newRow("no key, unchanged") << QStringList() << "" << "4" << "delete from t where k = 2" << "4";
        QTest::newRow("no key, the record changed") << QStringList() << "" << "3" << "update t set den = 'c2' where k = 3"
                                                    << "3";
    }
    void refreshKeepsThePlace()
    {
        QFETCH(QStringList, keyFields);
        QFETCH(QString, filter);
        QFETCH(QString, at);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        PgQuery query;
        prepare(query, kAll, keyFields);
        query.setFilterText(filter);
        query.setFiltered(!filter.isEmpty());
        query.open();
        QVERIFY(query.locate({QStringLiteral("k")}, {at.toInt()}));
        if (!change.isEmpty())
            m_db->execCompany(change);

        QSignalSpy reset(&query, &PgQuery::rowsReset);
        QSignalSpy current(&query, &PgQuery::currentRowChanged);
        query.refresh();
        QCOMPARE(currentKey(query), expected);
        // The grids still learn of the new rows and of the current one.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(current.size(), 1);
        QCOMPARE(current.first().first().toInt(), query.recNo());
        QCOMPARE(query.eof(), expected == QLatin1String("none"));
        QCOMPARE(query.filterText(), filter);
    }

    // After the operator made a record, the re-read makes it current: the first row the
    // re-read adds; without one the place is kept as by refresh().
    void refreshShowingAdded_data()
    {
        QTest::addColumn<QStringList>("keyFields");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("at");  // "none": the list was empty
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");

        const QStringList k{QStringLiteral("k")};
        QTest::newRow("added after the current row") << k << "" << "3" << "insert into t values (7, 'x', 'g')" << "7";
        QTest::newRow("added before it") << k << "" << "5" << "insert into t values (0, 'x', 'g')" << "0";
        QTest::newRow("two added: the first") << k << "" << "3" << "insert into t values (0, 'x', 'g'), (8, 'x', 'h')"
                                              << "0";
        QTest::newRow("added while the current one went") << k << "" << "3"
                                                           << "delete from t where k = 3; insert into t values (9, 'x', 'g')"
                                                           << "9";
        QTest::newRow("changed, not added: kept") << k << "" << "3" << "update t set den = 'c2' where k = 3" << "3";
        QTest::newRow("nothing added, current gone") << k << "" << "3" << "delete from t where k = 3" << "4";
        QTest::newRow("first row of a list that was empty") << k << "" << "none" << "insert into t values (1, 'x', 'a')"
                                                           << "1";
        QTest::newRow("added but filtered out: kept") << k << "grp like 'x%'" << "3"
                                                      << "insert into t values (8, 'y', 'h')" << "3";
        // Rows with equal keys: one more of them is an added row.
        QTest::newRow("equal keys, one more of them") << QStringList() << "" << "2"
                                                    << "insert into t values (7, 'x', 'g')" << "7";
    }
    void refreshShowingAdded()
    {
        QFETCH(QStringList, keyFields);
        QFETCH(QString, filter);
        QFETCH(QString, at);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        PgQuery query;
        // An empty key list here: the rows are known by grp alone, so that keys repeat.
        prepare(query, kAll, keyFields.isEmpty() ? QStringList{QStringLiteral("grp")} : keyFields);
        query.setFilterText(filter);
        query.setFiltered(!filter.isEmpty());
        if (at == QLatin1String("none"))
            m_db->execCompany(QStringLiteral("truncate t"));
        query.open();
        if (at != QLatin1String("none"))
            QVERIFY(query.locate({QStringLiteral("k")}, {at.toInt()}));
        m_db->execCompany(change);

        QSignalSpy current(&query, &PgQuery::currentRowChanged);
        query.refreshShowingAdded();
        QCOMPARE(currentKey(query), expected);
        QCOMPARE(current.size(), 1);
        QCOMPARE(current.first().first().toInt(), query.recNo());
    }

    // Another reading (other parameters) starts on its first row, added rows or not.
    void refreshShowingAddedWithOtherParameters()
    {
        PgQuery query;
        prepare(query, QStringLiteral("select * from t where grp = :g order by k"), {QStringLiteral("k")});
        query.setParam(QStringLiteral("g"), QStringLiteral("x"));
        query.open();
        query.last();
        m_db->execCompany(QStringLiteral("insert into t values (8, 'y', 'h')"));
        query.setParam(QStringLiteral("g"), QStringLiteral("y"));
        query.refreshShowingAdded();
        QCOMPARE(currentKey(query), QStringLiteral("2"));
    }

    // Rows that are alike in every value: the second one stays the second one, wherever the
    // rows before it moved.
    void equalRowsWithoutKey()
    {
        PgQuery query;
        prepare(query, QStringLiteral("select grp from t order by k"), {});
        query.open();
        query.setRecNo(2);  // x y [x] y x y
        m_db->execCompany(QStringLiteral("insert into t values (0, 'y', 'z')"));
        query.refresh();  // y x y [x] y x y
        QCOMPARE(query.recNo(), 3);
    }

    // The ticks are not part of the record: a ticked row is found again (not the row that now
    // follows the one before it), and its tick goes.
    void editedValuesDoNotHideTheRecord()
    {
        PgQuery query;
        prepare(query, QStringLiteral("select cast(false as boolean) as selected, k, den from t order by den"), {});
        query.open();
        query.setRecNo(4);
        query.field(QStringLiteral("selected")).setValue(true);
        m_db->execCompany(QStringLiteral("insert into t values (7, 'x', 'dd')"));
        query.refresh();
        QCOMPARE(currentKey(query), QStringLiteral("5"));
        QVERIFY(!query.field(QStringLiteral("selected")).asBoolean());
    }

    // Other parameter values read another list: it starts on its first row, as an open does.
    // The same values again keep the place.
    void otherParametersStartOnTheFirstRow()
    {
        PgQuery query;
        prepare(query, QStringLiteral("select * from t where k >= :pMin order by k"), {QStringLiteral("k")});
        query.setParam(QStringLiteral("pMin"), 1);
        query.open();
        query.setRecNo(3);
        query.refresh();
        QCOMPARE(currentKey(query), QStringLiteral("4"));
        query.setParam(QStringLiteral("PMIN"), 2);
        query.openOrRefresh();
        QCOMPARE(currentKey(query), QStringLiteral("2"));
        query.setRecNo(2);
        query.setParam(QStringLiteral("pmin"), 2);
        query.openOrRefresh();
        QCOMPARE(currentKey(query), QStringLiteral("4"));
        query.close();
        query.open();
        QCOMPARE(currentKey(query), QStringLiteral("2"));
    }

    // A query that does not keep its place starts on the first row; a refresh that fails
    // leaves a place-keeping list where it was.
    void firstRowUnlessKeptAndFailedRefresh()
    {
        PgQuery plain;
        plain.setConnection(&m_db->connection);
        plain.setSql(kAll);
        plain.setKeyFields({QStringLiteral("k")});
        plain.open();
        plain.setRecNo(3);
        plain.refresh();
        QCOMPARE(plain.recNo(), 0);

        PgQuery query;
        prepare(query, kAll, {QStringLiteral("k")});
        query.open();
        query.setRecNo(3);
        m_db->execCompany(QStringLiteral("revoke select on t from zub"));
        QVERIFY_THROWS_EXCEPTION(DbError, query.refresh());
        m_db->execCompany(QStringLiteral("grant all on t to zub"));
        QCOMPARE(currentKey(query), QStringLiteral("4"));
        QCOMPARE(query.recordCount(), 6);
    }

    // A declared key the statement does not deliver is an error of the refresh, which then
    // changes nothing.
    void missingKeyField()
    {
        PgQuery query;
        prepare(query, kAll, {QStringLiteral("nosuch")});
        query.open();
        query.setRecNo(2);
        QVERIFY_THROWS_EXCEPTION(DbError, query.refresh());
        QCOMPARE(currentKey(query), QStringLiteral("3"));
    }

    // A master that stays on its record leaves its detail alone; one whose record is gone
    // moves on, and the detail reads the new record's rows from their first one.
    void masterAndDetail()
    {
        m_db->execCompany(QStringLiteral("create table d (k integer, nr text); grant all on d to zub;"
                                         "insert into d values (3, 'D1'), (3, 'D2'), (4, 'D3'), (4, 'D4');"));
        PgQuery master;
        PgQuery detail;
        prepare(master, kAll, {QStringLiteral("k")});
        prepare(detail, QStringLiteral("select * from d where k = :k order by nr"), {QStringLiteral("nr")});
        detail.setMasterSource(&master, {QStringLiteral("k")});
        master.open();
        master.setRecNo(2);
        detail.setRecNo(1);
        master.refresh();
        QCOMPARE(detail.field(QStringLiteral("nr")).asString(), QStringLiteral("D2"));
        m_db->execCompany(QStringLiteral("delete from t where k = 3"));
        master.refresh();
        QCOMPARE(currentKey(master), QStringLiteral("4"));
        QCOMPARE(detail.field(QStringLiteral("nr")).asString(), QStringLiteral("D3"));
        detail.setMasterSource(nullptr, {});
        m_db->execCompany(QStringLiteral("drop table d"));
    }
};

QTEST_GUILESS_MAIN(KeptPlaceTest)
#include "tst_keptplace.moc"
