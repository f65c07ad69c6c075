/*
 * Checks that PgQuery, PgStoredProc and DataSetTableModel read, bind, filter, locate and display
 * each server type alike, against table t_kinds (values in rows 1 and 2, nulls in row 3) and
 * function f_kinds. Text reads use dd.MM.yyyy dates and comma decimals, and timestamptz values
 * come back in the process's local zone rather than the session's. Tests run in declaration order
 * and share the fixture, so the row that appendedRowKeepsItsValues adds is deleted before the
 * filter and locate tests look at ids. The open helper sets up a query with the single parameter
 * :p, and the read helper reads a field in a named way.
 */
#include <QTest>
#include <QTimeZone>

#include "platform/core/AppError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgQuery.h"
#include "platform/db/PgSQL.h"
#include "platform/ui/DataSetTableModel.h"
#include "tests/support/CompanyData.h"
#include "tests/support/TestFixture.h"

// A company database may keep a field in any of the server types that fit it (a name in text,
// varchar or char(n); an amount in numeric, float or money; a document date in date, timestamp
// or timestamptz): every read, parameter and filter works the same over each of them. The
// session runs in a time zone far from the process's own, so that a time read or written
// without regard to the zone shows.
class PgTypesTest : public QObject
{
    Q_OBJECT

private:
    // Shared by every test; initTestCase fills it with the table, the function and the session's
    // time zone.
    TestFixture<CompanyData> m_db;

    // No zone is given, so the time is in the process's local zone, Europe/Bucharest after
    // initTestCase, which is UTC+2 in December.
    static QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
    }

    // The value of a field read in one way: "string", "integer", "largeint", "float",
    // "boolean", "date", "datetime", "null".
    static QVariant read(PgField field, const QString &kind)
    {
        if (kind == QLatin1String("string"))
            return field.asString();
        if (kind == QLatin1String("integer"))
            return field.asInteger();
        if (kind == QLatin1String("largeint"))
            return field.asLargeInt();
        if (kind == QLatin1String("float"))
            return field.asFloat();
        if (kind == QLatin1String("boolean"))
            return field.asBoolean();
        if (kind == QLatin1String("date"))
            return field.asDate();
        if (kind == QLatin1String("datetime"))
            return field.asDateTime();
        // Any kind not listed above, "null" included, returns whether the field is null, so a
        // mistyped kind turns into a null check.
        return field.isNull();
    }

    void open(PgQuery &query, const QString &sql, const QVariant &parameter = QVariant())
    {
        query.setConnection(&m_db->connection);
        query.setSql(sql);
        // The parameter is set on every call, even for SQL with no :p, which most tests here open;
        // the default is a null QVariant.
        query.setParam(QStringLiteral("p"), parameter);
        query.open();
    }

private slots:
    void initTestCase()
    {
        // The process keeps the office's zone; the server's session is fourteen hours ahead.
        qputenv("TZ", "Europe/Bucharest");
        // tzset makes the C runtime take up the TZ just set in this process.
        tzset();
        // Row 2's 23:30+02 is 21:30 UTC, which is already 11:30 on 13 December at the session's
        // +14, so a time shown in the wrong zone would change both its day and its hour.
        m_db.create(QStringLiteral(
            "create table t_kinds (id int4 primary key, v_varchar varchar(20), v_char char(8),"
            " v_numeric numeric(12,2), v_int8 int8, v_float4 real, v_money money, v_bool bool,"
            " v_date date, v_ts timestamp, v_tstz timestamptz, v_flag char(1));"
            "insert into t_kinds values"
            " (1, 'AB12', 'AB', 12.5, 9000000000, 1.1, 12.5, true, '2026-12-12', '2026-12-12', '2026-12-12 10:30+02', 'T'),"
            " (2, 'ab', 'XY Z', 3, 7, 2.25, 1234.56, false, '2026-12-13', '2026-12-12 10:30', '2026-12-12 23:30+02', 'F'),"
            " (3, null, null, null, null, null, null, null, null, null, null, null);"
            "create function f_kinds(out p_numeric numeric, out p_money money, out p_char char(6),"
            " out p_int2 int2, out p_float4 real, out p_tstz timestamptz, out p_null numeric, out p_text text,"
            " out p_text_locale text) language sql as $$ select 12.50, 1234.56::money, 'ab'::char(6), 7::int2, 1.5::real,"
            " '2026-12-12 23:30+00'::timestamptz, null::numeric, '12.5', '12,5' $$;"
            "grant all on t_kinds to zub;"));
        // Set after the data is inserted and only on this connection, so the stored +02 instants
        // keep their value and only the zone the session uses to show them changes; Kiritimati is
        // UTC+14.
        m_db->connection.executeCommand(QStringLiteral("set timezone = 'Pacific/Kiritimati'"));
    }
    void cleanupTestCase()
    {
        m_db.release();
    }

    void readsEveryServerType_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("expected");
        // Rows are named from the expression and kind, such as "12::int2 as integer", so a failure
        // points at the read that broke.
        const auto row = [](const char *expression, const char *kind, const QVariant &expected) {
            QTest::addRow("%s as %s", expression, kind) << QString::fromLatin1(expression) << QString::fromLatin1(kind) << expected;
        };
        // Text: fixed-length char loses its blank padding, as the data-access layer trimmed it.
        row("'abc'::text", "string", QStringLiteral("abc"));
        row("'abc'::varchar(10)", "string", QStringLiteral("abc"));
        row("'abc'::char(6)", "string", QStringLiteral("abc"));
        // Only the trailing blanks go: ' a b ' padded to six reads back as ' a b', with its
        // leading blank kept.
        row("' a b '::char(6)", "string", QStringLiteral(" a b"));
        row("'abc'::name", "string", QStringLiteral("abc"));
        row("'{\"a\": 1}'::json", "string", QStringLiteral("{\"a\": 1}"));
        row("'{\"a\": 1}'::jsonb", "string", QStringLiteral("{\"a\": 1}"));
        row("'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'::uuid", "string", QStringLiteral("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"));
        row("array[1,2]::int4[]", "string", QStringLiteral("{1,2}"));
        row("'12.5'::text", "float", 12.5);
        // Text holding a comma decimal converts to a number, just as the dot form above does.
        row("'12,5'::varchar(8)", "float", 12.5);
        row("'2026-12-12'::text", "date", QDate(2026, 12, 12));
        row("'5432'::varchar(5)", "integer", 5432);
        // The char(6) value is '5432' plus two blanks, which are trimmed before the integer
        // conversion.
        row("'5432'::char(6)", "largeint", qlonglong(5432));
        // Numbers, written in the locale's form.
        row("12::int2", "integer", 12);
        row("12::int2", "string", QStringLiteral("12"));
        row("-12::int4", "float", -12.0);
        row("9000000000::int8", "largeint", qlonglong(9000000000));
        row("12.50::numeric", "float", 12.5);
        // 12.50 in numeric(12,2) reads as 12,5: a comma separator, and the trailing zero of the
        // column's scale is not kept.
        row("12.50::numeric(12,2)", "string", QStringLiteral("12,5"));
        row("12::numeric(12,2)", "integer", 12);
        row("1234.567::numeric(12,3)", "float", 1234.567);
        row("1.5::float4", "float", 1.5);
        row("2.25::float8", "string", QStringLiteral("2,25"));
        row("1234.56::money", "float", 1234.56);
        // Money reads as a plain number with a comma decimal and no currency sign or thousands
        // separator; -1234.50 likewise drops to -1234,5.
        row("1234.56::money", "string", QStringLiteral("1234,56"));
        row("'-12.3'::money", "float", -12.3);
        row("'-1234.5'::money", "string", QStringLiteral("-1234,5"));
        row("0::money", "float", 0.0);
        // Infinity and 1e300 come back as doubles; the test body compares double results in the
        // double branch.
        row("'Infinity'::float8", "float", qInf());
        row("1e300::float8", "float", 1e300);
        // Booleans.
        row("true", "boolean", true);
        row("false", "boolean", false);
        // A boolean read as text gives True with a capital letter.
        row("true", "string", QStringLiteral("True"));
        row("1::int4", "boolean", true);
        row("0::int2", "boolean", false);
        // Text columns read as Booleans as well: 'f' and 'N' are false, 'T' and 'Yes' are true.
        row("'f'::text", "boolean", false);
        row("'T'::char(1)", "boolean", true);
        row("'Yes'::varchar(5)", "boolean", true);
        row("'N'::char(1)", "boolean", false);
        // Dates and times: a time of the session's zone is read as the process's local time.
        row("'2026-12-12'::date", "date", QDate(2026, 12, 12));
        row("'2026-12-12'::date", "string", QStringLiteral("12.12.2026"));
        // A date read as a datetime is local midnight of that day.
        row("'2026-12-12'::date", "datetime", local(2026, 12, 12));
        row("'2026-12-12 10:30'::timestamp", "date", QDate(2026, 12, 12));
        row("'2026-12-12 10:30'::timestamp", "datetime", local(2026, 12, 12, 10, 30));
        row("'2026-12-12'::timestamp", "string", QStringLiteral("12.12.2026"));
        // Microseconds are cut to milliseconds, so .123456 reads as 123 ms.
        row("'2026-12-12 10:30:05.123456'::timestamp", "datetime", local(2026, 12, 12, 10, 30, 5, 123));
        row("'2026-12-12 23:30+00'::timestamptz", "date", QDate(2026, 12, 13));
        // 23:30 UTC is 01:30 on 13 December in Bucharest, so the date moves too; shown in the
        // session's zone it would be 13:30.
        row("'2026-12-12 23:30+00'::timestamptz", "datetime", local(2026, 12, 13, 1, 30));
        row("'2026-12-12 10:30+02'::timestamptz", "string", QStringLiteral("12.12.2026 10:30"));
        // A local time of exactly midnight is shown as the date alone; 00:00+02 is midnight in
        // Bucharest, while 10:30+02 above keeps its time.
        row("'2026-12-12 00:00+02'::timestamptz", "string", QStringLiteral("12.12.2026"));
        // 10:30 at +05:30 is 05:00 UTC, which is 07:00 in Bucharest.
        row("'2026-12-12 10:30+05:30'::timestamptz", "datetime", local(2026, 12, 12, 7, 0));
        // A null of every type.
        for (const char *type : {"text", "varchar(5)", "char(5)", "int2", "int4", "int8", "numeric", "float4", "float8",
                                 "money", "bool", "date", "timestamp", "timestamptz", "json", "uuid"}) {
            // A null of any type reads as null, an empty string, false and an invalid QDate
            // without throwing; no numeric read of a null is made here.
            QTest::addRow("null %s", type) << QStringLiteral("null::%1").arg(QLatin1String(type)) << QStringLiteral("null") << QVariant(true);
            QTest::addRow("null %s as string", type) << QStringLiteral("null::%1").arg(QLatin1String(type)) << QStringLiteral("string") << QVariant(QString());
            QTest::addRow("null %s as boolean", type) << QStringLiteral("null::%1").arg(QLatin1String(type)) << QStringLiteral("boolean") << QVariant(false);
            QTest::addRow("null %s as date", type) << QStringLiteral("null::%1").arg(QLatin1String(type)) << QStringLiteral("date") << QVariant(QDate());
        }
    }
    void readsEveryServerType()
    {
        QFETCH(QString, expression);
        QFETCH(QString, kind);
        QFETCH(QVariant, expected);
        PgQuery query;
        QVariant got;
        // A DbError becomes a failure of this row that carries the server's message.
        try {
            open(query, QStringLiteral("select %1 as f").arg(expression));
            got = read(query.field(QStringLiteral("f")), kind);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.message()));
        }
        // Double results are compared as doubles, so the QVariant type of got need not match, and
        // QCOMPARE compares them fuzzily and counts two infinities as equal.
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(got.toDouble(), expected.toDouble());
        else
            QCOMPARE(got, expected);
    }

    void functionOutParameters()
    {
        PgStoredProc proc;
        proc.setConnection(&m_db->connection);
        proc.setSql(QStringLiteral("SELECT * FROM f_kinds()"));
        proc.execute();
        // Out parameters follow the same reading rules as fields: numeric 12.50 reads as 12.5 and
        // as '12,5', char(6) is trimmed, and int2 reads as a float.
        QCOMPARE(proc.param(QStringLiteral("p_numeric")).asFloat(), 12.5);
        QCOMPARE(proc.param(QStringLiteral("p_numeric")).asString(), QStringLiteral("12,5"));
        QCOMPARE(proc.param(QStringLiteral("p_money")).asFloat(), 1234.56);
        QCOMPARE(proc.param(QStringLiteral("p_char")).asString(), QStringLiteral("ab"));
        QCOMPARE(proc.param(QStringLiteral("p_int2")).asFloat(), 7.0);
        QCOMPARE(proc.param(QStringLiteral("p_float4")).asFloat(), 1.5);
        // value() already holds the local time: 23:30 UTC becomes 01:30 on 13 December.
        QCOMPARE(proc.param(QStringLiteral("p_tstz")).value().toDateTime(), local(2026, 12, 13, 1, 30));
        QVERIFY(proc.param(QStringLiteral("p_null")).isNull());
        QCOMPARE(proc.param(QStringLiteral("p_text")).asFloat(), 12.5);
        // Text out values with a dot and with a comma both convert to 12.5.
        QCOMPARE(proc.param(QStringLiteral("p_text_locale")).asFloat(), 12.5);
    }

    void parametersMeetEveryColumnType_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("rows");
        QTest::newRow("varchar = text") << "v_varchar = :p" << QVariant(QStringLiteral("AB12")) << 1;
        // Row 1's v_char is 'AB' padded with blanks to eight characters, and the unpadded
        // parameter still matches it.
        QTest::newRow("char = unpadded text") << "v_char = :p" << QVariant(QStringLiteral("AB")) << 1;
        QTest::newRow("char like prefix") << "v_char like :p" << QVariant(QStringLiteral("XY%")) << 1;
        QTest::newRow("numeric = double") << "v_numeric = :p" << QVariant(12.5) << 1;
        QTest::newRow("numeric = integer") << "v_numeric = :p" << QVariant(3) << 1;
        QTest::newRow("numeric = text") << "v_numeric = :p" << QVariant(QStringLiteral("12.50")) << 1;
        QTest::newRow("int8 = large integer") << "v_int8 = :p" << QVariant(qlonglong(9000000000)) << 1;
        // A whole double binds so that it equals row 2's int8 value 7.
        QTest::newRow("int8 = whole double") << "v_int8 = :p" << QVariant(7.0) << 1;
        QTest::newRow("real = double") << "v_float4 = :p" << QVariant(2.25) << 1;
        QTest::newRow("money = double") << "v_money = :p" << QVariant(1234.56) << 1;
        QTest::newRow("bool = true") << "v_bool = :p" << QVariant(true) << 1;
        QTest::newRow("bool = false") << "v_bool is not distinct from :p" << QVariant(false) << 1;
        QTest::newRow("date = date") << "v_date = :p" << QVariant(QDate(2026, 12, 13)) << 1;
        // Local midnight given as a QDateTime matches the date column, row 1's 12 December.
        QTest::newRow("date = midnight") << "v_date = :p" << QVariant(local(2026, 12, 12)) << 1;
        QTest::newRow("timestamp = date") << "v_ts = :p" << QVariant(QDate(2026, 12, 12)) << 1;
        // Rows 1 (midnight) and 2 (10:30) are both on or after 12 December, and row 3's null never
        // compares true, so the count is 2.
        QTest::newRow("timestamp from date on") << "v_ts >= :p" << QVariant(QDate(2026, 12, 12)) << 2;
        // A timestamp without a zone compares wall-clock values, so local 10:30 has to bind as
        // 10:30 to match row 2.
        QTest::newRow("timestamp = local time") << "v_ts = :p" << QVariant(local(2026, 12, 12, 10, 30)) << 1;
        // Local 10:30 in Bucharest is 08:30 UTC, the same instant as row 1's 10:30+02.
        QTest::newRow("timestamptz = local time") << "v_tstz = :p" << QVariant(local(2026, 12, 12, 10, 30)) << 1;
        // 21:30 UTC is the same instant as row 2's 23:30+02.
        QTest::newRow("timestamptz = UTC time") << "v_tstz = :p" << QVariant(QDateTime(QDate(2026, 12, 12), QTime(21, 30), Qt::UTC)) << 1;
        // A null QVariant binds an SQL null, and with is not distinct from only row 3 matches.
        QTest::newRow("null binds null") << "v_numeric is not distinct from :p" << QVariant() << 1;
    }
    void parametersMeetEveryColumnType()
    {
        QFETCH(QString, condition);
        QFETCH(QVariant, value);
        QFETCH(int, rows);
        PgQuery query;
        open(query, QStringLiteral("select * from t_kinds where ") + condition, value);
        QCOMPARE(query.recordCount(), rows);
    }

    void appendedRowKeepsItsValues()
    {
        PgQuery query;
        open(query, QStringLiteral("select * from t_kinds order by id"));
        // append starts a new row; post writes it and refresh reads the table again, so the checks
        // below see what came back through the +14 session.
        query.append();
        query.field(QStringLiteral("id")).setValue(10);
        query.field(QStringLiteral("v_char")).setValue(QStringLiteral("NEW"));
        query.field(QStringLiteral("v_numeric")).setValue(7.25);
        query.field(QStringLiteral("v_money")).setValue(7.25);
        query.field(QStringLiteral("v_tstz")).setValue(local(2026, 12, 14, 8, 15));
        query.field(QStringLiteral("v_ts")).setValue(local(2026, 12, 14, 8, 15));
        query.field(QStringLiteral("v_date")).setValue(QDate(2026, 12, 14));
        query.post();
        query.refresh();
        QVERIFY(query.locate({QStringLiteral("id")}, {10}));
        QCOMPARE(query.field(QStringLiteral("v_char")).asString(), QStringLiteral("NEW"));
        QCOMPARE(query.field(QStringLiteral("v_numeric")).asFloat(), 7.25);
        QCOMPARE(query.field(QStringLiteral("v_money")).asFloat(), 7.25);
        // Local 08:15 comes back as 08:15 for both timestamptz and timestamp, so neither the write
        // nor the read shifted it by the session's zone.
        QCOMPARE(query.field(QStringLiteral("v_tstz")).asDateTime(), local(2026, 12, 14, 8, 15));
        QCOMPARE(query.field(QStringLiteral("v_ts")).asDateTime(), local(2026, 12, 14, 8, 15));
        QCOMPARE(query.field(QStringLiteral("v_date")).asDate(), QDate(2026, 12, 14));
        // Removes the row so that later tests, which expect ids and counts from rows 1 to 3 only,
        // are not affected.
        m_db->execCompany(QStringLiteral("delete from t_kinds where id = 10"));
    }

    void filtersOverEveryColumnType_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("char equals") << "v_char = 'AB'" << QList<int>{1};
        QTest::newRow("char with blank equals") << "v_char = 'XY Z'" << QList<int>{2};
        // In a filter, = with a trailing * matches a prefix: 'X*' finds 'XY Z'.
        QTest::newRow("char prefix") << "v_char = 'X*'" << QList<int>{2};
        QTest::newRow("char like suffix") << "v_char like '%Z'" << QList<int>{2};
        QTest::newRow("char like exact") << "v_char like 'AB'" << QList<int>{1};
        QTest::newRow("varchar like prefix") << "v_varchar like 'ab%'" << QList<int>{2};
        QTest::newRow("numeric number") << "v_numeric = 12.5" << QList<int>{1};
        // A comma-decimal string matches row 1's numeric 12.5.
        QTest::newRow("numeric locale text") << "v_numeric = '12,5'" << QList<int>{1};
        // like on a number works on its text: 12.5 begins with 12, while row 2's 3 does not.
        QTest::newRow("numeric like") << "v_numeric like '12%'" << QList<int>{1};
        QTest::newRow("money number") << "v_money = 1234.56" << QList<int>{2};
        QTest::newRow("real number") << "v_float4 = 2.25" << QList<int>{2};
        QTest::newRow("int8 number") << "v_int8 = 7" << QList<int>{2};
        QTest::newRow("bool true") << "v_bool = True" << QList<int>{1};
        QTest::newRow("bool false") << "v_bool = False" << QList<int>{2};
        // A char(1) flag compares with False: row 2's 'F' counts as false.
        QTest::newRow("text flag false") << "v_flag = False" << QList<int>{2};
        QTest::newRow("date") << "v_date = '13.12.2026'" << QList<int>{2};
        // A date alone stands for midnight exactly, so row 1 at 00:00 matches and row 2 at 10:30
        // does not.
        QTest::newRow("timestamp at midnight") << "v_ts = '12.12.2026'" << QList<int>{1};
        QTest::newRow("timestamp with time") << "v_ts = '12.12.2026 10:30'" << QList<int>{2};
        // Compared in local time: row 2's 23:30+02 is 23:30 in Bucharest, but 11:30 on the 13th in
        // the session.
        QTest::newRow("timestamptz local time") << "v_tstz = '12.12.2026 23:30'" << QList<int>{2};
        // Both rows fall on 12 December in local time, so both match.
        QTest::newRow("timestamptz like local date") << "v_tstz like '12.12.2026%'" << QList<int>{1, 2};
        QTest::newRow("null") << "v_tstz = Null" << QList<int>{3};
        // = Null tests for null, and negated it keeps rows 1 and 2.
        QTest::newRow("not null") << "not v_char = Null" << QList<int>{1, 2};
    }
    void filtersOverEveryColumnType()
    {
        QFETCH(QString, filter);
        QFETCH(QList<int>, ids);
        PgQuery query;
        open(query, QStringLiteral("select * from t_kinds order by id"));
        query.setFilterText(filter);
        query.setFiltered(true);
        QList<int> got;
        // Walking from first to eof visits only the rows that pass the filter, in the query's
        // order by id.
        for (query.first(); !query.eof(); query.next())
            got << query.field(QStringLiteral("id")).asInteger();
        QCOMPARE(got, ids);
    }

    void locateFindsEveryColumnType()
    {
        // A window finds its row again after a refresh by the values it read of the key fields.
        PgQuery query;
        open(query, QStringLiteral("select * from t_kinds order by id"));
        // Starting on the last row makes locate move the cursor to find row 2.
        query.last();
        const QStringList key{QStringLiteral("v_char"), QStringLiteral("v_numeric"), QStringLiteral("v_tstz"), QStringLiteral("v_money")};
        // Each value is what row 2 reads back: char without padding, numeric as 3.0, local 23:30
        // for 23:30+02, and money as a double.
        QVERIFY(query.locate(key, {QStringLiteral("XY Z"), 3.0, local(2026, 12, 12, 23, 30), 1234.56}));
        QCOMPARE(query.field(QStringLiteral("id")).asInteger(), 2);
        // Row 1's v_char is 'AB', and the true argument is what lets 'ab' find it.
        QVERIFY(query.locate({QStringLiteral("v_char")}, {QStringLiteral("ab")}, true));
        QCOMPARE(query.field(QStringLiteral("id")).asInteger(), 1);
    }

    void gridShowsEveryColumnType()
    {
        PgQuery query;
        open(query, QStringLiteral("select v_char, v_numeric, v_money, v_bool, v_ts, v_tstz from t_kinds order by id"));
        // With an empty column list the model shows all six query columns in order.
        DataSetTableModel model(&query, {});
        QStringList shown;
        for (int c = 0; c < model.columnCount(); ++c)
            shown << model.data(model.index(1, c)).toString();
        // Row index 1 is id 2: char trimmed, numeric 3 without decimals, money with a comma, the
        // boolean as empty text, and times in local dd.MM.yyyy form.
        QCOMPARE(shown, (QStringList{QStringLiteral("XY Z"), QStringLiteral("3"), QStringLiteral("1234,56"), QString(),
                                     QStringLiteral("12.12.2026 10:30"), QStringLiteral("12.12.2026 23:30")}));
        QCOMPARE(model.data(model.index(1, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        // Booleans show through the check state, so row 0's true is Checked.
        QCOMPARE(model.data(model.index(0, 3), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }
};

QTEST_MAIN(PgTypesTest)
#include "tst_pgtypes.moc"
