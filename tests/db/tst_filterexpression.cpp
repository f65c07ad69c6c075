/*
 * Checks the local filter of PgQuery against a fixed five-row table. Each test sets the filter
 * text, the case option and the Filtered switch on one shared query, then lists the ids the cursor
 * visits. An expression that cannot be read throws DbError at setFilterText and leaves the
 * previous filter in force. An OnFilterRecord handler is applied together with the expression. A
 * change of filter emits the reset signals, then moves to the first row.
 */
#include <QSignalSpy>
#include <QTest>

#include "platform/core/AppError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgQuery.h"
#include "tests/support/CompanyData.h"
#include "tests/support/TestFixture.h"

// The local filter over fetched rows: every expression form the windows write, both letter
// case options, and a clear error for anything else.
class FilterExpressionTest : public QObject
{
    Q_OBJECT

private:
    TestFixture<CompanyData> m_db;
    // Opened once in initTestCase and shared by most tests; init() resets only the filter text,
    // the switch and the case option, so a test that installs an OnFilterRecord handler removes it
    // itself.
    PgQuery m_query;

    // Steps from first() until eof(), so it lists only the rows the filter lets through, and it
    // leaves the cursor at the end.
    QList<int> visibleIds()
    {
        QList<int> ids;
        for (m_query.first(); !m_query.eof(); m_query.next())
            ids << m_query.field(QStringLiteral("id")).asInteger();
        return ids;
    }

private slots:
    void initTestCase()
    {
        // The cases depend on these rows: row 3 has nulls everywhere but name, row 5 has a null
        // name, row 4's name holds a literal percent sign, and rows 1 and 2 differ in case and
        // spelling.
        m_db.create(QStringLiteral(
            "create table filt (id integer primary key, name text, active boolean, born date, seen timestamp, amount numeric(10,2));"
            "insert into filt values"
            " (1, 'Alpha', true, '2026-03-01', '2026-03-01 00:00', 10.5),"
            " (2, 'alfa', false, '2026-03-02', '2026-03-01 09:30', 20),"
            " (3, 'O''Brien', null, null, null, null),"
            " (4, 'ALPHA%x', true, '2026-03-01', '2026-03-02 00:00', 5),"
            " (5, null, false, '2026-03-03', null, 7);"
            "grant all on filt to zub;"));
        m_query.setObjectName(QStringLiteral("dsFilt"));
        m_query.setConnection(&m_db->connection);
        m_query.setSql(QStringLiteral("select * from filt order by id"));
        m_query.open();
    }
    void cleanupTestCase()
    {
        m_query.close();
        m_db.release();
    }
    void init()
    {
        m_query.setFiltered(false);
        m_query.setFilterText(QString());
        m_query.setFilterCaseInsensitive(false);
    }

    void forms_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QList<int>>("ids");
        // With case kept, 'Al%' matches only Alpha and 'al%' matches only alfa; ignoring case,
        // both patterns also match ALPHA%x.
        QTest::newRow("prefix, exact case") << "name like 'Al%'" << false << QList<int>{1};
        QTest::newRow("prefix, any case") << "name like 'al%'" << true << QList<int>{1, 2, 4};
        QTest::newRow("prefix, case kept") << "name like 'al%'" << false << QList<int>{2};
        QTest::newRow("quote doubled") << "name like 'O''B%'" << false << QList<int>{3};
        // The underscore stands for exactly one character: al_a% matches alfa, but not Alpha,
        // whose fourth letter is h.
        QTest::newRow("one-character wildcard") << "name like 'al_a%'" << true << QList<int>{2};
        QTest::newRow("inner run") << "name like '%ph%'" << true << QList<int>{1, 4};
        // The pattern's % is still a wildcard; only ALPHA%x has an x somewhere after alpha.
        QTest::newRow("percent in text") << "name like 'alpha%x'" << true << QList<int>{4};
        // Non-text fields are matched through their text: id 1 reads as '1', and amount 10.5 is
        // expected with a decimal comma.
        QTest::newRow("like on a number") << "id like '1%'" << false << QList<int>{1};
        QTest::newRow("like on a decimal") << "amount like '10,5%'" << false << QList<int>{1};
        QTest::newRow("true") << "active = True" << false << QList<int>{1, 4};
        QTest::newRow("false") << "active = False" << false << QList<int>{2, 5};
        // Null is compared as a value: active = Null picks only row 3, and not negates the whole
        // comparison.
        QTest::newRow("boolean null") << "active = Null" << false << QList<int>{3};
        QTest::newRow("boolean not null") << "not active = Null" << false << QList<int>{1, 2, 4, 5};
        QTest::newRow("text null") << "name = Null" << false << QList<int>{5};
        QTest::newRow("text not null") << "not name = Null" << false << QList<int>{1, 2, 3, 4};
        QTest::newRow("keywords in any case") << "NOT name = NULL" << false << QList<int>{1, 2, 3, 4};
        QTest::newRow("date") << "born = '01.03.2026'" << false << QList<int>{1, 4};
        // A date compared with a timestamp column means midnight of that day, so row 2 (09:30 on
        // the same day) is left out.
        QTest::newRow("date on a date-time: midnight only") << "seen = '01.03.2026'" << false << QList<int>{1};
        QTest::newRow("date and time") << "seen = '01.03.2026 09:30'" << false << QList<int>{2};
        // A trailing * with = acts as a prefix match, the same as like 'al%'.
        QTest::newRow("star prefix, any case") << "name = 'al*'" << true << QList<int>{1, 2, 4};
        QTest::newRow("star prefix, case kept") << "name = 'al*'" << false << QList<int>{2};
        // Without a wildcard, = compares the whole text: 'alpha' equals Alpha only when case is
        // ignored.
        QTest::newRow("equal text, any case") << "name = 'alpha'" << true << QList<int>{1};
        QTest::newRow("equal text, case kept") << "name = 'alpha'" << false << QList<int>{};
        QTest::newRow("number") << "amount = 20" << false << QList<int>{2};
        QTest::newRow("blanks around") << "  name   like   'Al%'  " << false << QList<int>{1};
    }
    void forms()
    {
        QFETCH(QString, expression);
        QFETCH(bool, caseInsensitive);
        QFETCH(QList<int>, ids);
        m_query.setFilterCaseInsensitive(caseInsensitive);
        m_query.setFilterText(expression);
        m_query.setFiltered(true);
        QCOMPARE(visibleIds(), ids);
        // recordCount() follows the filter and goes back to all five rows once filtering is off.
        QCOMPARE(m_query.recordCount(), ids.size());
        m_query.setFiltered(false);
        QCOMPARE(m_query.recordCount(), 5);
    }

    // Prefix tests read the server's text directly; they must agree with reading the values.
    void prefixOnServerText_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QList<int>>("ids");
        // 'st%' catches Stan and stefă but not Ștefan or ștefania, because a letter with a
        // diacritic is not a cased S.
        QTest::newRow("ASCII prefix, any case") << "t like 'st%'" << true << QList<int>{1, 6};
        QTest::newRow("ASCII prefix, case kept") << "t like 'St%'" << false << QList<int>{1};
        QTest::newRow("diacritic prefix, any case") << "t like 'ștef%'" << true << QList<int>{2, 3};
        QTest::newRow("diacritic prefix, case kept") << "t = 'Ște*'" << false << QList<int>{2};
        // Row 4 starts with the Kelvin sign, which is folded to k when case is ignored.
        QTest::newRow("Kelvin sign folds to k") << "t like 'k%'" << true << QList<int>{4, 5};
        // stefă is shorter than this prefix; row 7's null t is never matched in any case here.
        QTest::newRow("value shorter than the prefix") << "t like 'stefanescu%'" << true << QList<int>{};
        // The prefix ends just before the non-ASCII ă of stefă, and that character must not stop
        // the match.
        QTest::newRow("non-ASCII after the prefix") << "t like 'stef%'" << true << QList<int>{6};
    }
    void prefixOnServerText()
    {
        QFETCH(QString, expression);
        QFETCH(bool, caseInsensitive);
        QFETCH(QList<int>, ids);
        PgQuery query;
        query.setConnection(&m_db->connection);
        query.setSql(QStringLiteral("select * from (values (1, 'Stan'), (2, 'Ștefan'), (3, 'ștefania'), "
                                    "(4, U&'\\212Aelvin'), (5, 'kilo'), (6, 'stefă'), (7, null)) as v(id, t) order by id"));
        query.open();
        query.setFilterCaseInsensitive(caseInsensitive);
        query.setFilterText(expression);
        query.setFiltered(true);
        QList<int> visible;
        for (query.first(); !query.eof(); query.next())
            visible << query.field(QStringLiteral("id")).asInteger();
        QCOMPARE(visible, ids);
    }

    void editedValueIsFiltered()
    {
        PgQuery query;
        query.setConnection(&m_db->connection);
        query.setSql(QStringLiteral("select * from (values (1, 'Alba'), (2, 'Bega')) as v(id, t) order by id"));
        query.open();
        query.setRecNo(1);
        // Row 1 (Bega) becomes Alt in memory only. The filter reads the edited value, so both rows
        // pass 'al%' and the count is 2, not 1.
        query.field(QStringLiteral("t")).setValue(QStringLiteral("Alt"));
        query.setFilterText(QStringLiteral("t like 'al%'"));
        query.setFilterCaseInsensitive(true);
        query.setFiltered(true);
        QCOMPARE(query.recordCount(), 2);
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("message");
        QTest::newRow("unquoted pattern") << "name like Al%" << "Invalid filter expression: name like Al%";
        QTest::newRow("unknown operator") << "name ~ 'x'" << "Invalid filter expression: name ~ 'x'";
        QTest::newRow("open quote") << "name like 'Al%" << "Invalid filter expression: name like 'Al%";
        QTest::newRow("two conditions") << "name = 'a' and id = 1" << "Invalid filter expression: name = 'a' and id = 1";
        QTest::newRow("no field") << "= 1" << "Invalid filter expression: = 1";
        // An unknown field and an unreadable date get their own messages instead of the generic
        // one.
        QTest::newRow("unknown field") << "nosuch like 'a%'" << "Field 'nosuch' not found";
        // Dates are read in day.month.year form, as the date cases above use, so ISO text is
        // refused.
        QTest::newRow("bad date") << "born = '2026-03-01'" << "'2026-03-01' is not a valid date";
        QTest::newRow("bad word") << "active = Yes" << "Invalid filter expression: active = Yes";
    }
    void unreadable()
    {
        QFETCH(QString, expression);
        QFETCH(QString, message);
        // A working filter is put in force first, so the test can show that a refused expression
        // leaves it unchanged.
        m_query.setFilterText(QStringLiteral("name like 'Al%'"));
        m_query.setFiltered(true);
        try {
            m_query.setFilterText(expression);
            QFAIL("the expression was accepted");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), message);
        }
        // The expression in force stays as it was.
        QCOMPARE(m_query.filterText(), QStringLiteral("name like 'Al%'"));
        QCOMPARE(visibleIds(), QList<int>{1});
    }

    void dateWrittenByTheLocaleReadsBack_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("Romanian") << QLocale(QLocale::Romanian, QLocale::Romania);
        QTest::newRow("C, two-digit year") << QLocale::c();
        QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates);
    }
    void dateWrittenByTheLocaleReadsBack()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        // Midnight is written as the program writes a date-time under this default locale; with C
        // the year has two digits and must still be read as 2026.
        const QString written = variantAsText(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        m_query.setFilterText(QStringLiteral("born = '%1'").arg(written));
        m_query.setFiltered(true);
        // The default is changed only after the filter text was set; the rows still come out as 1
        // and 4.
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        QCOMPARE(visibleIds(), (QList<int>{1, 4}));
    }

    void filterRecordHandler()
    {
        // The handler's verdict and the expression both count; a handler may switch the
        // case option while the rows are tested, and the first row already sees it.
        m_query.setOnFilterRecord([](PgQuery *dataSet, bool &accept) {
            dataSet->setFilterCaseInsensitive(true);
            accept = dataSet->field(QStringLiteral("id")).asInteger() != 4;
        });
        m_query.setFilterText(QStringLiteral("name like 'al%'"));
        m_query.setFiltered(true);
        QVERIFY(m_query.filterCaseInsensitive());
        // 'al%' ignoring case passes rows 1, 2 and 4, and the handler removes row 4.
        QCOMPARE(visibleIds(), (QList<int>{1, 2}));
        // Without an expression the handler alone decides.
        m_query.setFilterText(QString());
        QCOMPARE(visibleIds(), (QList<int>{1, 2, 3, 5}));
        // Removed here because init() does not clear the handler.
        m_query.setOnFilterRecord({});
        m_query.setFiltered(false);
    }

    void handlerErrorLeavesEveryRowVisible()
    {
        m_query.setOnFilterRecord([](PgQuery *, bool &) { throw AppError(QStringLiteral("handler failed")); });
        QVERIFY_THROWS_EXCEPTION(AppError, m_query.setFiltered(true));
        // The failed call leaves no partial filter behind: all five rows stay counted.
        QCOMPARE(m_query.recordCount(), 5);
        m_query.setOnFilterRecord({});
        m_query.setFiltered(false);
    }

    void signalsOfAFilterChange()
    {
        m_query.setFilterText(QStringLiteral("name like 'Al%'"));
        m_query.setFiltered(true);
        // With 'Al%' only row 1 is visible, so last() leaves the cursor on row 0, and the later
        // currentRowChanged(0) is announced even without a move.
        m_query.last();
        QStringList order;
        connect(&m_query, &PgQuery::rowsAboutToReset, this, [&] { order << QStringLiteral("about"); });
        connect(&m_query, &PgQuery::rowsReset, this, [&] { order << QStringLiteral("reset"); });
        connect(&m_query, &PgQuery::currentRowChanged, this, [&](int row) { order << QStringLiteral("current %1").arg(row); });
        m_query.setFilterText(QStringLiteral("name like 'al%'"));
        // The rows are replaced between the two reset signals, and only then is the current row
        // reported.
        QCOMPARE(order, (QStringList{"about", "reset", "current 0"}));
        disconnect(&m_query, nullptr, this, nullptr);
        // With case kept, 'al%' leaves only alfa visible, and the cursor sits on it as row 0.
        QCOMPARE(m_query.recNo(), 0);
        QVERIFY(!m_query.eof());
    }
};

QTEST_GUILESS_MAIN(FilterExpressionTest)
#include "tst_filterexpression.moc"
