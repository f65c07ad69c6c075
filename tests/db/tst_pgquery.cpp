/*
 * Tests PgQuery against a throwaway company database with a `part` table, a `doc_t` detail table,
 * an insert target without a key, and a table with quoted names in another schema. Each slot
 * builds its own PgQuery through `prepare`, opens it and walks its rows with `column`.
 * `initTestCase` creates the fixture once and `cleanupTestCase` releases it. Slots that add rows
 * to `part` delete them again, so every slot still finds the four rows it was seeded with. Signals
 * are observed with QSignalSpy.
 */
#include <QSignalSpy>
#include <QTest>

#include "platform/core/AppError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgQuery.h"
#include "tests/support/CompanyData.h"
#include "tests/support/TestFixture.h"

// The dataset behaviour the windows rely on beyond the filter: locate, master-detail, append,
// in-memory ticks that a refresh resets, the filter kept across refreshes, declared field order.
class PgQueryTest : public QObject
{
    Q_OBJECT

private:
    // Shared database fixture: `connection` is handed to each query, and `execCompany` runs SQL
    // straight on the company database and returns the rows as text.
    TestFixture<CompanyData> m_db;

    // Only sets the connection and the statement; each caller opens the query itself, so a slot
    // can set parameters, filters or a master first.
    void prepare(PgQuery &query, const QString &sql)
    {
        query.setConnection(&m_db->connection);
        query.setSql(sql);
    }

    // Walks from the first row until eof, so afterwards the current row is past the end. With a
    // filter on, only the rows that pass are read. Booleans come back as "True"/"False" through
    // asString.
    static QStringList column(PgQuery &query, const QString &name)
    {
        QStringList values;
        for (query.first(); !query.eof(); query.next())
            values << query.field(name).asString();
        return values;
    }

private slots:
    void initTestCase()
    {
        // The `part` rows are chosen so that 'Ana' and 'ana' differ only in case, 'Șerban' needs
        // case folding beyond ASCII, and cod 4 has a NULL city. The table `alt."Tab ""Q"""` and
        // its columns need quoting to be named at all.
        m_db.create(QStringLiteral(
            "create table part (cod integer primary key, den text, oras text);"
            "insert into part values (1, 'Ana', 'Iasi'), (2, 'ana', 'Cluj'), (3, 'Bogdan', 'Iasi'), (4, 'Șerban', null);"
            "create table doc_t (nr text primary key, cod integer, data_doc date);"
            "insert into doc_t values ('D1', 1, '2026-02-01'), ('D2', 1, '2026-02-02'), ('D3', 3, '2026-02-03');"
            "grant all on part, doc_t to zub;"
            "create table ins_t (cod integer, den text, oras text);"
            "create schema alt;"
            "create table alt.\"Tab \"\"Q\"\"\" (\"Cod\" integer, \"den:x\" text);"
            "grant usage on schema alt to zub;"
            "grant all on ins_t, alt.\"Tab \"\"Q\"\"\" to zub;"));
    }
    void cleanupTestCase()
    {
        m_db.release();
    }

    // Before open the query reports no rows, isEmpty and eof; close drops the four fetched rows
    // again.
    void closedQueryHoldsNoRows()
    {
        PgQuery query;
        prepare(query, QStringLiteral("select * from part order by cod"));
        QCOMPARE(query.recordCount(), 0);
        QVERIFY(query.isEmpty());
        QVERIFY(query.eof());
        query.open();
        QCOMPARE(query.recordCount(), 4);
        query.close();
        QCOMPARE(query.recordCount(), 0);
    }

    // A date parameter that holds no date selects as NULL, never as an unreadable "".
    void invalidDateParameterIsNull()
    {
        PgQuery query;
        // The same `:pdata` appears twice. Both an invalid QDate and an invalid QDateTime make the
        // `is null` branch true, so all three `doc_t` rows count and n is 3.
        prepare(query, QStringLiteral("select count(*) as n from doc_t where data_doc = :pdata or :pdata is null"));
        query.setParam(QStringLiteral("pdata"), QDate());
        query.open();
        QCOMPARE(query.field(QStringLiteral("n")).asString(), QStringLiteral("3"));
        query.close();
        query.setParam(QStringLiteral("pdata"), QDateTime());
        query.open();
        QCOMPARE(query.field(QStringLiteral("n")).asString(), QStringLiteral("3"));
    }

    // Each case starts on the last row (cod 4). A nonzero cod is the row locate must land on; 0
    // means locate returns false and cod 4 stays current. Case-insensitive "ANA" lands on cod 1,
    // not 2, so the search runs from the first row. With two fields, both must match: only cod 2
    // is both Ana and Cluj in any case.
    void locate_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<int>("cod");  // 0: not found, the current row stays
        QTest::newRow("exact") << QStringList{"den"} << QVariantList{"ana"} << false << 2;
        QTest::newRow("exact, other case missing") << QStringList{"den"} << QVariantList{"ANA"} << false << 0;
        QTest::newRow("any case finds the first") << QStringList{"den"} << QVariantList{"ANA"} << true << 1;
        QTest::newRow("diacritics in any case") << QStringList{"den"} << QVariantList{"șERBAN"} << true << 4;
        QTest::newRow("two fields") << QStringList{"den", "oras"} << QVariantList{"ANA", "cluj"} << true << 2;
        QTest::newRow("number") << QStringList{"cod"} << QVariantList{3} << false << 3;
        QTest::newRow("null") << QStringList{"oras"} << QVariantList{QVariant()} << false << 4;
        QTest::newRow("absent") << QStringList{"den"} << QVariantList{"Radu"} << true << 0;
    }
    void locate()
    {
        QFETCH(QStringList, fields);
        QFETCH(QVariantList, values);
        QFETCH(bool, caseInsensitive);
        QFETCH(int, cod);
        PgQuery query;
        prepare(query, QStringLiteral("select * from part order by cod"));
        query.open();
        // Starting at the end shows that a hit moves the current row backwards and a miss leaves
        // it alone.
        query.last();
        QCOMPARE(query.locate(fields, values, caseInsensitive), cod != 0);
        QCOMPARE(query.field(QStringLiteral("cod")).asInteger(), cod != 0 ? cod : 4);
    }

    void locateSeesOnlyFilteredRows()
    {
        PgQuery query;
        prepare(query, QStringLiteral("select * from part order by cod"));
        query.open();
        // The filter leaves only cod 2 ('ana', Cluj). Exact "Ana" misses it, any-case "ANA" finds
        // it, and an unknown field name throws DbError rather than returning false.
        query.setFilterText(QStringLiteral("oras like 'Cluj%'"));
        query.setFiltered(true);
        QVERIFY(!query.locate({QStringLiteral("den")}, {QStringLiteral("Ana")}));
        QVERIFY(query.locate({QStringLiteral("den")}, {QStringLiteral("ANA")}, true));
        QCOMPARE(query.field(QStringLiteral("cod")).asInteger(), 2);
        QVERIFY_THROWS_EXCEPTION(DbError, query.locate({QStringLiteral("nosuch")}, {1}));
    }

    void masterDetail()
    {
        PgQuery master;
        PgQuery detail;
        prepare(master, QStringLiteral("select * from part order by cod"));
        prepare(detail, QStringLiteral("select * from doc_t where cod = :pCod order by nr"));
        // The master's cod feeds the detail's :pCod. The detail stays closed until the master
        // opens. It then follows the master's row: cod 1 gives D1 and D2, cod 2 gives nothing, and
        // cod 3 (Bogdan) gives D3.
        detail.setMasterSource(&master, {QStringLiteral("cod")}, {QStringLiteral("pCod")});
        QVERIFY(!detail.isActive());
        master.open();
        QCOMPARE(column(detail, QStringLiteral("nr")), (QStringList{"D1", "D2"}));
        master.next();
        QCOMPARE(detail.recordCount(), 0);
        master.locate({QStringLiteral("den")}, {QStringLiteral("Bogdan")});
        QCOMPARE(column(detail, QStringLiteral("nr")), QStringList{"D3"});
        // The master's filter moves its current row, and the detail follows.
        master.setFilterText(QStringLiteral("den like 'a%'"));
        master.setFilterCaseInsensitive(true);
        // The case-insensitive filter 'a%' keeps cods 1 and 2 and moves the master back to cod 1.
        master.setFiltered(true);
        QCOMPARE(column(detail, QStringLiteral("nr")), (QStringList{"D1", "D2"}));
        // A master row with the same key: the detail is not read again.
        m_db->execCompany(QStringLiteral("insert into doc_t (cod, nr) values (1, 'D9')"));
        // Cod 1 stays current under 'an%', so D9, inserted after the detail last read, is not
        // seen.
        master.setFilterText(QStringLiteral("den like 'an%'"));
        QCOMPARE(column(detail, QStringLiteral("nr")), (QStringList{"D1", "D2"}));
        m_db->execCompany(QStringLiteral("delete from doc_t where nr = 'D9'"));
        // No master row passes 'x%': the detail stays open with no rows, and only closing the
        // master closes it.
        master.setFilterText(QStringLiteral("den like 'x%'"));
        QVERIFY(detail.isActive());
        QCOMPARE(detail.recordCount(), 0);
        master.close();
        QVERIFY(!detail.isActive());
    }

    void detailLinkedToAnOpenMasterRunsAtOnce()
    {
        PgQuery master;
        PgQuery detail;
        prepare(master, QStringLiteral("select * from part order by cod"));
        prepare(detail, QStringLiteral("select * from doc_t where cod = :cod order by nr"));
        master.open();
        // After moving to the last row and back, the master sits on cod 1. Without parameter
        // names, the master field cod binds the detail's :cod of the same name, and the detail
        // opens at once with D1 and D2.
        master.last();
        master.first();
        detail.setMasterSource(&master, {QStringLiteral("cod")});
        QCOMPARE(detail.recordCount(), 2);
    }

    void ticksLiveInTheFetchedRowsUntilARefresh()
    {
        PgQuery query;
        // `selected` is a computed column, so its ticks live only in the fetched rows. recNo
        // counts from 0: rows 1 and 3 are cods 2 and 4.
        prepare(query, QStringLiteral("select cast(false as boolean) as selected, cod, den from part order by cod"));
        query.setFieldReadOnly(QStringLiteral("den"), true);
        query.open();
        query.setRecNo(1);
        query.field(QStringLiteral("selected")).setValue(true);
        query.setRecNo(3);
        query.field(QStringLiteral("selected")).setValue(true);
        query.first();
        QCOMPARE(column(query, QStringLiteral("selected")), (QStringList{"False", "True", "False", "True"}));
        // The ticks follow the rows through a filter.
        query.setFilterText(QStringLiteral("selected = True"));
        query.setFiltered(true);
        QCOMPARE(column(query, QStringLiteral("cod")), (QStringList{"2", "4"}));
        query.setFiltered(false);
        // `den` was made read-only before open, so writing it throws DbError; the flag survives
        // close and open below.
        QVERIFY_THROWS_EXCEPTION(DbError, query.field(QStringLiteral("den")).setValue(QStringLiteral("x")));
        // Refresh fetches the rows again and drops the ticks; a tick set afterwards is lost just
        // the same on close and open.
        query.refresh();
        QCOMPARE(column(query, QStringLiteral("selected")), (QStringList{"False", "False", "False", "False"}));
        query.setRecNo(2);
        query.field(QStringLiteral("selected")).setValue(true);
        query.close();
        query.open();
        QCOMPARE(column(query, QStringLiteral("selected")), (QStringList{"False", "False", "False", "False"}));
        QVERIFY(query.field(QStringLiteral("den")).readOnly());
        // The ticks never turned into rows: `part` still holds four.
        QCOMPARE(m_db->execCompany(QStringLiteral("select count(*) from part")), QStringList{"4"});
    }

    void editedRowThatNoLongerPassesTheFilterLeaves()
    {
        // Ticking under "selected = False" hides the row at once, so that a walk over the
        // rows that pass the filter does not visit it.
        PgQuery query;
        prepare(query, QStringLiteral("select cast(false as boolean) as selected, cod, den from part order by cod"));
        query.open();
        query.setFilterText(QStringLiteral("selected = False"));
        query.setFiltered(true);
        query.setRecNo(1);
        // setValue emits rowsReset once as the edited row drops out. Three rows remain, and the
        // current row moves to the next one, cod 3.
        QSignalSpy reset(&query, &PgQuery::rowsReset);
        query.field(QStringLiteral("selected")).setValue(true);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(query.recordCount(), 3);
        QCOMPARE(query.field(QStringLiteral("cod")).asInteger(), 3);  // the row that followed
        // An edit of a row before the current one keeps the current row.
        query.setValue(0, query.fieldIndex(QStringLiteral("selected")), true);
        QCOMPARE(query.field(QStringLiteral("cod")).asInteger(), 3);
        // The last visible row: the current row moves back to the one before it.
        query.last();
        query.field(QStringLiteral("selected")).setValue(true);
        QCOMPARE(query.field(QStringLiteral("cod")).asInteger(), 3);
        // Cod 3 is now the only row; ticking it empties the filtered set.
        query.field(QStringLiteral("selected")).setValue(true);
        QCOMPARE(query.recordCount(), 0);
        QVERIFY(query.eof());
        // An edit that still passes keeps the row; the ticks are there once the filter goes.
        query.setFilterText(QStringLiteral("den like 'a%'"));
        query.setFilterCaseInsensitive(true);
        query.first();
        query.field(QStringLiteral("selected")).setValue(false);
        QCOMPARE(column(query, QStringLiteral("cod")), (QStringList{"1", "2"}));
        query.setFiltered(false);
        QCOMPARE(column(query, QStringLiteral("selected")), (QStringList{"False", "True", "True", "True"}));
    }

    void filterSurvivesRefreshAndNewRows()
    {
        PgQuery query;
        prepare(query, QStringLiteral("select * from part where cod < :pMax order by cod"));
        // "PMAX" binds :pMax, so parameter names match in any case. The filter set before open
        // applies at open: cod < 3 and 'ana%' in any case give cods 1 and 2.
        query.setParam(QStringLiteral("PMAX"), 3);
        query.setFilterCaseInsensitive(true);
        query.setFilterText(QStringLiteral("den like 'ana%'"));  // set while closed
        query.setFiltered(true);
        query.open();
        QCOMPARE(column(query, QStringLiteral("cod")), (QStringList{"1", "2"}));
        m_db->execCompany(QStringLiteral("insert into part values (5, 'Anabela', 'Arad')"));
        query.setParam(QStringLiteral("pMax"), 10);
        // With the bound at 10, the refresh reads cods 1 to 5. The filter still holds and keeps 1,
        // 2 and 5 (Anabela), and the deleted row restores `part` for later slots.
        query.openOrRefresh();
        QCOMPARE(column(query, QStringLiteral("cod")), (QStringList{"1", "2", "5"}));
        QCOMPARE(query.filterText(), QStringLiteral("den like 'ana%'"));
        m_db->execCompany(QStringLiteral("delete from part where cod = 5"));
    }

    void filterReadAgainForNewColumns()
    {
        // The filter names a column by name; a new statement with another column order must
        // not test the column that stood at the old position.
        PgQuery query;
        prepare(query, QStringLiteral("select den, oras from part order by cod"));
        // 'Iasi%' matches cods 1 and 3, Ana and Bogdan, both before and after `oras` moves from
        // column 1 to column 0.
        query.setFilterText(QStringLiteral("oras like 'Iasi%'"));
        query.setFiltered(true);
        query.open();
        QCOMPARE(column(query, QStringLiteral("den")), (QStringList{"Ana", "Bogdan"}));
        query.setSql(QStringLiteral("select oras, cod, den from part order by cod"));
        query.open();
        QCOMPARE(column(query, QStringLiteral("den")), (QStringList{"Ana", "Bogdan"}));
        // A statement without the column cannot open with that filter, and stays closed.
        query.setSql(QStringLiteral("select cod, den from part order by cod"));
        QVERIFY_THROWS_EXCEPTION(DbError, query.open());
        QVERIFY(!query.isActive());
        QCOMPARE(query.recordCount(), 0);
    }

    void declaredFieldOrder()
    {
        PgQuery query;
        prepare(query, QStringLiteral("select cast(false as boolean) as selected, den, cod, oras from part order by cod"));
        // The declared names come first in that order, and `oras`, left undeclared, follows.
        // value(row, column) uses the declared order: row 1 is cod 2, 'ana', and Cluj in column 3,
        // and the tick on row 3 is read back at column 2.
        query.setFieldOrder({QStringLiteral("cod"), QStringLiteral("den"), QStringLiteral("selected")});
        query.open();
        QStringList names;
        for (int c = 0; c < query.fieldCount(); ++c)
            names << query.fieldDef(c).name;
        QCOMPARE(names, (QStringList{"cod", "den", "selected", "oras"}));
        QCOMPARE(query.value(1, 0).toInt(), 2);
        QCOMPARE(query.value(1, 1).toString(), QStringLiteral("ana"));
        QCOMPARE(query.value(1, 3).toString(), QStringLiteral("Cluj"));
        query.setRecNo(3);
        query.field(QStringLiteral("selected")).setValue(true);
        QCOMPARE(query.value(3, 2).toBool(), true);
        query.close();
        // A declared name absent from the statement makes open throw "Field 'missing' not found"
        // and leaves the query closed.
        query.setFieldOrder({QStringLiteral("cod"), QStringLiteral("missing")});
        try {
            query.open();
            QFAIL("opened without a declared field");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Field 'missing' not found")), qPrintable(e.message()));
        }
        QVERIFY(!query.isActive());
    }

    // An appended row goes into the table of its first set field that has one, each value under
    // its column's own name there, whatever the statement calls it; computed fields and fields
    // of another table are not inserted.
    void postInsertsUnderTheTablesColumnNames_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("table");  // reads the table's rows as text
        QTest::addColumn<QString>("row");    // the one row it then holds
        // format prints NULL as an empty string, so a column left unset shows as an empty slot
        // between the bars.
        const QString insT = QStringLiteral("select format('%s|%s|%s', cod, den, oras) from ins_t");
        const QString tabQ = QStringLiteral("select format('%s|%s', \"Cod\", \"den:x\") from alt.\"Tab \"\"Q\"\"\"");
        QTest::newRow("plain columns") << "select cod, den, oras from ins_t" << QStringList{"cod", "den"}
                                       << QStringList{"1", "A"} << insT << "1|A|";
        QTest::newRow("aliases") << "select cod as id, den as nume from ins_t" << QStringList{"id", "nume"}
                                 << QStringList{"2", "B"} << insT << "2|B|";
        // The statement's `oras` is the table's `den`, so "X" lands in `den` and "Y" in `oras`:
        // "|X|Y".
        QTest::newRow("aliases naming other columns") << "select den as oras, oras as den from ins_t"
                                                      << QStringList{"oras", "den"} << QStringList{"X", "Y"} << insT << "|X|Y";
        QTest::newRow("computed field") << "select cod, upper(den) as den from ins_t" << QStringList{"cod", "den"}
                                        << QStringList{"3", "Z"} << insT << "3||";
        // `tag` belongs to no table, so the row goes to the table of `cod`, the next set field,
        // and only cod 4 is stored.
        QTest::newRow("computed field set first") << "select 'x' as tag, cod from ins_t" << QStringList{"tag", "cod"}
                                                  << QStringList{"y", "4"} << insT << "4||";
        // `oras` comes from `part` and is left out, so the city stays empty.
        QTest::newRow("field of a joined table")
            << "select i.cod, i.den, p.oras from ins_t i left join part p on p.cod = i.cod"
            << QStringList{"cod", "den", "oras"} << QStringList{"5", "C", "Iasi"} << insT << "5|C|";
        // Both fields are the table's `cod`; the stored row holds 6, the value set under `cod`,
        // and not 7.
        QTest::newRow("column selected twice") << "select cod, cod as id from ins_t" << QStringList{"cod", "id"}
                                               << QStringList{"6", "7"} << insT << "6||";
        QTest::newRow("quoted names in another schema")
            << "select \"Cod\" as c, \"den:x\" as d from alt.\"Tab \"\"Q\"\"\"" << QStringList{"c", "d"}
            << QStringList{"8", "D"} << tabQ << "8|D";
    }
    void postInsertsUnderTheTablesColumnNames()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, values);
        QFETCH(QString, table);
        QFETCH(QString, row);
        // Both targets are emptied first, so each case reads back exactly one row.
        m_db->execCompany(QStringLiteral("delete from ins_t; delete from alt.\"Tab \"\"Q\"\"\""));
        PgQuery query;
        prepare(query, sql);
        query.open();
        query.append();
        // Every value is set as text, integer columns included.
        for (qsizetype i = 0; i < fields.size(); ++i)
            query.field(fields[i]).setValue(values[i]);
        query.post();
        QCOMPARE(m_db->execCompany(table), QStringList{row});
        // The dataset shows the row as it was typed.
        QCOMPARE(query.recordCount(), 1);
        for (qsizetype i = 0; i < fields.size(); ++i)
            QCOMPARE(query.field(fields[i]).asString(), values[i]);
        // The joined `part` got no row from any of the cases.
        QCOMPARE(m_db->execCompany(QStringLiteral("select count(*) from part")), QStringList{"4"});
    }

    void refreshAnnouncesTheReset()
    {
        PgQuery query;
        prepare(query, QStringLiteral("select * from part order by cod"));
        query.open();
        // Refresh starts from the last row so that the move back to row 0 has to be signalled.
        query.last();
        QSignalSpy about(&query, &PgQuery::rowsAboutToReset);
        QSignalSpy reset(&query, &PgQuery::rowsReset);
        QSignalSpy current(&query, &PgQuery::currentRowChanged);
        query.refresh();
        QCOMPARE(about.size(), 1);
        QCOMPARE(reset.size(), 1);
        // The refresh announces itself once before and once after, then reports row 0 as the new
        // current row.
        QCOMPARE(current.size(), 1);
        QCOMPARE(current.first().first().toInt(), 0);
        QCOMPARE(query.recNo(), 0);
    }
};

QTEST_GUILESS_MAIN(PgQueryTest)
#include "tst_pgquery.moc"
