/*
 * Tests how PgStatement splits a statement into its `:name` parameters and its text rewritten with
 * `$n` placeholders. Where a case can run, the same text goes through PgQuery to the company
 * database, so the server's own lexer confirms the split. `scan` compares names and rewritten text
 * and, when a first column is given, the server's result. `placeholderBesideNames` checks the `$n`
 * that PgStatement reports and whether open runs, is refused locally or fails on the server.
 * `open` binds `:p` to "v" each time, so column b shows the binding.
 */
#include <QTest>

#include "platform/db/PgQuery.h"
#include "platform/db/PgStatement.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFixture.h"

// The statement scanner reads a statement as the server's lexer does: a ":name" is a parameter
// only outside string constants, quoted identifiers and comments. Each case's rewriting is
// checked as text, and where the case is a runnable query the server runs it: the constant
// arrives whole and the parameter is bound.
class PgStatementTest : public QObject
{
    Q_OBJECT

public:
    // Runs: opens with b = "v". Refused: PgStatement's own error, with no session opened.
    // ServerRefuses: the error comes back from the server.
    enum Outcome { Runs, Refused, ServerRefuses };
    Q_ENUM(Outcome)

private:
    TestFixture<TestDatabases> m_db;

    // Opens the statement on the connection, pointed at the company database, with ":p" bound
    // to "v"; returns the error, if any.
    QString open(PgQuery &query, PgConnection &connection, const QString &sql)
    {
        // In the Refused case the connection is still unconnected after open, so this call does
        // not itself start a session; the query's open does.
        m_db->connectCompany(connection);
        query.setConnection(&connection);
        query.setSql(sql);
        query.setParam(QStringLiteral("p"), QStringLiteral("v"));
        return errorOf([&] { query.open(); });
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

    void scan_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("prepared");
        // The first column as the server returns it when ":p" is bound to "v"; null: not run.
        QTest::addColumn<QString>("firstColumn");
        const QStringList p{QStringLiteral("p")};

        // Names are compared in any case and listed lower-case. Numbers follow first appearance:
        // :a is $1 and :B is $2, so :b reuses $2 and :A reuses $1.
        QTest::newRow("names in any case, first appearance numbers them")
            << "select :a, :B, :b, :A" << QStringList{"a", "b"} << "select $1, $2, $2, $1" << QString();
        QTest::newRow("same name in two cases") << "select :P as a, :p as b" << p << "select $1 as a, $1 as b" << "v";
        QTest::newRow("name with letters beyond ASCII")
            << QString::fromUtf8("select :pȘ_1") << QStringList{QString::fromUtf8("pș_1")} << "select $1" << QString();
        // `::` is a cast and `:=` a named argument; neither starts a parameter, while `:p::text`
        // still does.
        QTest::newRow("casts") << "select '1'::int + 1 as a, :p::text as b" << p << "select '1'::int + 1 as a, $1::text as b"
                               << "2";
        QTest::newRow("named argument") << "select make_interval(days := 2)::text as a, :p as b" << p
                                        << "select make_interval(days := 2)::text as a, $1 as b" << "2 days";
        QTest::newRow("doubled quote") << "select 'it''s :no' as a, :p as b" << p << "select 'it''s :no' as a, $1 as b"
                                       << "it's :no";
        QTest::newRow("standard string keeps its backslash")
            << R"(select 'a\' as a, :p as b)" << p << R"(select 'a\' as a, $1 as b)" << R"(a\)";
        QTest::newRow("escape string") << R"(select E'it\'s :no' as a, :p as b)" << p
                                       << R"(select E'it\'s :no' as a, $1 as b)" << "it's :no";
        // `\\` is one backslash and `''` one quote, so the constant reads a\':no.
        QTest::newRow("escape string, escaped backslash before a doubled quote")
            << R"(select e'a\\'':no' as a, :p as b)" << p << R"(select e'a\\'':no' as a, $1 as b)" << R"(a\':no)";
        // Only whitespace and a line comment separate the two pieces, so the server joins them
        // into one escape string. `\'` is a quote there, and the constant is x' :no.
        QTest::newRow("escape string continued on the next line")
            << "select E'x'  -- :no\n  '\\' :no' as a, :p as b" << p << "select E'x'  -- :no\n  '\\' :no' as a, $1 as b"
            << "x' :no";
        // "name" merely ends in e, so the constant is a standard string and its backslash stays.
        QTest::newRow("word ending in e is no escape string")
            << R"(select name'a\' as a, :p as b)" << p << R"(select name'a\' as a, $1 as b)" << R"(a\)";
        QTest::newRow("unicode escape string") << R"(select U&'\0041 :no' as a, :p as b)" << p
                                               << R"(select U&'\0041 :no' as a, $1 as b)" << "A :no";
        QTest::newRow("quoted identifier") << R"(select 'x' as "a :no "":no", :p as b)" << p
                                           << R"(select 'x' as "a :no "":no", $1 as b)" << "x";
        QTest::newRow("line comment") << "select 'x' as a, -- it's :no\n:p as b" << p
                                      << "select 'x' as a, -- it's :no\n$1 as b" << "x";
        QTest::newRow("line comment ends at a carriage return") << "select 'x' as a, -- :no\r:p as b" << p
                                                                << "select 'x' as a, -- :no\r$1 as b" << "x";
        QTest::newRow("block comment") << "select /* it's :no */ 'x' as a, :p as b" << p
                                       << "select /* it's :no */ 'x' as a, $1 as b" << "x";
        QTest::newRow("nested block comments") << "select /* a /* :no */ it's :no */ 'x' as a, :p as b" << p
                                               << "select /* a /* :no */ it's :no */ 'x' as a, $1 as b" << "x";
        QTest::newRow("dollar quote") << "select $$it's :no$$ as a, :p as b" << p << "select $$it's :no$$ as a, $1 as b"
                                      << "it's :no";
        QTest::newRow("tagged dollar quote holding $$") << "select $_t1$ $$ :no $_t1$ as a, :p as b" << p
                                                        << "select $_t1$ $$ :no $_t1$ as a, $1 as b" << " $$ :no ";
        QTest::newRow("dollar inside a word is no dollar quote") << "select 1 as a$b$, :p as b, 2 as c$b$" << p
                                                                 << "select 1 as a$b$, $1 as b, 2 as c$b$" << "1";
        // `:p` glued to `$` or to a word is still a parameter; the rewrite puts a space before
        // `$1` so it cannot join the character in front. Not runnable, so not sent.
        QTest::newRow("parameter glued to a word or a '$'")
            << "select $:p, x:p" << p << "select $ $1, x $1" << QString();
        // An unterminated constant or comment swallows the rest, so the `:no` after it stays as
        // written.
        QTest::newRow("unterminated constant runs to the end")
            << "select :p, 'abc :no" << p << "select $1, 'abc :no" << QString();
        QTest::newRow("unterminated comment runs to the end")
            << "select :p /* /* */ :no" << p << "select $1 /* /* */ :no" << QString();
    }
    void scan()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QFETCH(QString, prepared);
        QFETCH(QString, firstColumn);
        PgStatement statement;
        statement.setSql(sql);
        QCOMPARE(statement.parameterNames(), names);
        QCOMPARE(QString::fromUtf8(statement.preparedSql()), prepared);
        // Cases with a null first column are checked as text only.
        if (firstColumn.isNull())
            return;

        PgConnection connection;
        PgQuery query;
        QCOMPARE(open(query, connection, sql), QString());
        QCOMPARE(query.value(0, 0).toString(), firstColumn);
        QCOMPARE(query.field(QStringLiteral("b")).asString(), QStringLiteral("v"));
    }

    // Values are bound by name: a "$n" written beside ":name" parameters would silently take the
    // value of whichever name got its number, so such a statement is refused before it reaches
    // the server. A "$n" in a constant, an identifier or a comment is no placeholder; one
    // without any ":name" goes to the server as written.
    void placeholderBesideNames_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<Outcome>("outcome");

        // A `$n` outside constants, identifiers and comments is reported, even glued to `:p` as in
        // `:p$1`, since the name ends at the `$`.
        QTest::newRow("before a name") << "select $1 as a, :p as b" << "$1" << Refused;
        QTest::newRow("after a name, another number") << "select :p as b where 1 = $2" << "$2" << Refused;
        QTest::newRow("two digits, after a cast") << "select :p::text as b, $12::int as a" << "$12" << Refused;
        QTest::newRow("glued to a name") << "select :p$1 as b" << "$1" << Refused;
        QTest::newRow("after a dollar quote") << "select $$ :no $$ as a, :p as b, $1" << "$1" << Refused;
        QTest::newRow("in a string constant") << "select '$1' as a, :p as b" << "" << Runs;
        QTest::newRow("in an escape string") << R"(select E'\'$1' as a, :p as b)" << "" << Runs;
        QTest::newRow("in a quoted identifier") << R"(select 1 as "$1", :p as b)" << "" << Runs;
        QTest::newRow("in a dollar quote") << "select $$ $1 $$ as a, :p as b" << "" << Runs;
        QTest::newRow("in a tagged dollar quote") << "select $t$ $$ $1 $t$ as a, :p as b" << "" << Runs;
        QTest::newRow("in a line comment") << "select :p as b -- where 1 = $1\n" << "" << Runs;
        QTest::newRow("in a block comment") << "select /* $1 /* $2 */ $3 */ :p as b" << "" << Runs;
        // `a$1` is one identifier, so no placeholder is reported.
        QTest::newRow("in a word") << "select 1 as a$1, :p as b" << "" << Runs;
        // With no `:name` the text goes out unchanged, and the server rejects a `$1` that has no
        // value bound.
        QTest::newRow("placeholders only") << "select $1::text as b" << "$1" << ServerRefuses;
    }
    void placeholderBesideNames()
    {
        QFETCH(QString, sql);
        QFETCH(QString, placeholder);
        QFETCH(Outcome, outcome);
        PgStatement statement;
        statement.setSql(sql);
        QCOMPARE(statement.placeholder(), placeholder);

        PgConnection connection;
        PgQuery query;
        const QString error = open(query, connection, sql);
        switch (outcome) {
        case Runs:
            QCOMPARE(error, QString());
            QCOMPARE(query.field(QStringLiteral("b")).asString(), QStringLiteral("v"));
            break;
        case Refused:
            // The message names the first placeholder, the parameter and the whole statement as
            // written.
            QCOMPARE(error, QStringLiteral("The statement holds both the placeholder \"%1\" and the parameter \":p\"; "
                                           "its values are bound by name only: %2")
                                .arg(placeholder, sql));
            QVERIFY(!query.isActive());
            QVERIFY(!connection.isConnected());  // refused before anything went to the server
            break;
        case ServerRefuses:
            QVERIFY2(error.startsWith(QStringLiteral("bind message supplies 0 parameters")), qPrintable(error));
            break;
        }
    }
};

QTEST_GUILESS_MAIN(PgStatementTest)
#include "tst_pgstatement.moc"
