/*
 * Qt Test cases that run the dmAWB queries and commands against a database prepared by
 * AwbDbFixture and compare what they return or change. Each test seeds documents and positions
 * through the fixture (addDoc, addPositions, raw sql), sets parameters on one of the module's
 * statements, opens or executes it, and checks the result through the fixture helpers listedFrom,
 * marks, value and sql. The covered statements are the field layout of three queries, which
 * documents dsDocFaraAwb lists and in what order, dsAwbPoz's derived columns,
 * dsVerifFactGenerata's sources, and the three write commands. The fixture is created once, reset
 * before every test and every data row, and released at the end.
 */
#include <memory>

#include <QLocale>
#include <QTest>

#include "awb/u_dmAWB.h"
#include "platform/core/AppError.h"
#include "tests/awbdb/AwbDbFixture.h"
#include "tests/support/TestFixture.h"

namespace
{
    // Lower bound for listing and base date for every seeded document; rows placed a day earlier
    // (daysAfterStart -1) fall outside the list.
    const QDate start(2026, 3, 2);
}

// The register's statements of TdmAWB run against the real company database.
class AwbStatementsTest : public QObject
{
    Q_OBJECT

private:
    // Test fixture wrapper: create, reset and release manage its lifetime, and the arrow operator
    // reaches the AwbDbFixture helpers.
    TestFixture<AwbDbFixture> f;

    // Marks positions of a document the way the FanCourier form does after cmdScrieAWB.
    static int markPositions(const DocKey &key, const QString &awb, const QString &courier, const QString &scv)
    {
        // A reference to the module's own statement, so parameters set here stay on dmAWB and
        // later calls in the same test see them.
        PgSQL &mark = dmAWB->cmdActualizeazaDoc_poz;
        mark.setParam(QStringLiteral("pawb"), awb);
        mark.setParam(QStringLiteral("pfirma_curier"), courier);
        mark.setParam(QStringLiteral("pDataDoc"), key.date);
        mark.setParam(QStringLiteral("pTipDoc"), key.tip);
        mark.setParam(QStringLiteral("pNrDoc"), key.nr);
        // pScv takes the position numbers as one text, for example "1, 3", and the statement
        // splits it itself.
        mark.setParam(QStringLiteral("pScv"), scv);
        // Returns execute's count of updated rows; the tests compare it with the number of
        // positions expected to be marked.
        return mark.execute();
    }

private slots:
    // Runs once before any test, so the fixture exists before init first resets it.
    void initTestCase() { f.create(); }
    void cleanupTestCase() { f.release(); }
    // QtTest calls init before every data row as well, so each row starts from a reset database
    // and rows seeded by earlier rows cannot leak in.
    void init() { f.reset(); }

    // The persistent fields of the three queries, in their order: "name type flags" with
    // r read-only and q required.
    void queryFields_data()
    {
        // Each row gives the component's object name and its expected fields in query order.
        QTest::addColumn<QString>("component");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("dsAwbPoz") << "dsAwbPoz"
                                  << QStringList{"scv int q", "articol text q", "detaliu_articol text", "um text q",
                                                 "cant float", "pret float", "proc_tva float", "den_scurta text r",
                                                 "greutate_poz float r", "selectat bool", "ramburs float r",
                                                 "da_nu_stocabil bool rq"};
        QTest::newRow("dsVerifFactGenerata") << "dsVerifFactGenerata"
                                             << QStringList{"data_doc date q", "tip_doc text q", "nr_doc text q"};
        QTest::newRow("dsDocFaraAwb") << "dsDocFaraAwb"
                                      << QStringList{"data_doc date rq", "tip_doc text rq", "nr_doc text rq",
                                                     "eu_punct_lucru text rq", "magazie_sursa text r", "magazie_dest text r",
                                                     "partener text r", "partener_punct_lucru text r",
                                                     "magazie_punct_lucru text rq", "selected bool", "data_cmdc date r",
                                                     "tip_cmdc text r", "nr_cmdc text r", "mod_livrare_marfa text",
                                                     "doc_id int q"};
    }
    void queryFields()
    {
        QFETCH(QString, component);
        QFETCH(QStringList, fields);
        // Picks the query by name; any name other than the first two falls through to
        // dsVerifFactGenerata.
        PgQuery *query = component == QLatin1String("dsAwbPoz")       ? &dmAWB->dsAwbPoz
                       : component == QLatin1String("dsDocFaraAwb") ? &dmAWB->dsDocFaraAwb
                                                                    : &dmAWB->dsVerifFactGenerata;
        QCOMPARE(query->objectName(), component);
        QVERIFY(!query->isActive());  // nothing is open before its user runs it
        // Each of the three date names is set on whichever query was chosen, so one loop serves
        // all rows; only the field definitions are checked, not the rows returned.
        for (const char *name : {"pDataDoc", "pdata_doc", "pDataIncep"})
            query->setParam(QString::fromLatin1(name), start);
        query->open();
        // Indexed by int(def.type), so this order has to follow the type enumeration; a type whose
        // value is 2 prints as "float".
        static const char *const types[] = {"text", "int", "float", "bool", "date", "datetime"};
        QStringList have;
        for (int c = 0; c < query->fieldCount(); ++c) {
            const FieldDef &def = query->fieldDef(c);
            // "r" always comes before "q", so a read-only required field yields "rq", as in
            // "da_nu_stocabil bool rq".
            const QString flags = QLatin1String(def.readOnly ? "r" : "") + QLatin1String(def.required ? "q" : "");
            // Builds "name type" plus " flags" only when there are flags, so "detaliu_articol
            // text" has no trailing space.
            have << (def.name + QLatin1Char(' ') + QLatin1String(types[int(def.type)]) +
                     (flags.isEmpty() ? QString() : QLatin1Char(' ') + flags));
        }
        // Whole lists are compared, so a field that is added, dropped or moved fails the row.
        QCOMPARE(have, fields);
    }

    // Which single document dsDocFaraAwb lists: codes as in AwbDbFixture::addPositions.
    void docFaraAwbLists_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("positions");
        QTest::addColumn<QString>("madeFrom");
        QTest::addColumn<int>("daysAfterStart");
        QTest::addColumn<bool>("listed");
        // As the rows show, a document is listed when it has a counted position and none of its
        // counted positions is on an AWB; services (N) and positions without an article row (X) do
        // not count, so "N*,S" is still listed while "N,N" and "X" are not.
        QTest::newRow("stockable, no AWB") << "AVZ_C" << "S" << "" << 0 << true;
        QTest::newRow("invoice") << "FactCI" << "S,N" << "" << 3 << true;
        QTest::newRow("service report, finished product") << "RepServ" << "P" << "" << 1 << true;
        QTest::newRow("one counted position on an AWB") << "AVZ_C" << "S*,S" << "" << 0 << false;
        QTest::newRow("finished product on an AWB") << "AVZ_C" << "S,P*" << "" << 0 << false;
        QTest::newRow("only services") << "AVZ_C" << "N,N" << "" << 0 << false;
        QTest::newRow("service on an AWB is not counted") << "AVZ_C" << "N*,S" << "" << 0 << true;
        QTest::newRow("position without article row") << "AVZ_C" << "X" << "" << 0 << false;
        QTest::newRow("article-less position on an AWB is not counted") << "AVZ_C" << "X*,W" << "" << 0 << true;
        QTest::newRow("no positions") << "AVZ_C" << "" << "" << 0 << false;
        QTest::newRow("day before the start") << "AVZ_C" << "S" << "" << -1 << false;
        // A customer order is not listed even with a stockable position; an invoice made from a
        // delivery note is dropped, while an invoice made from a service report and the other
        // types with such a source stay listed.
        QTest::newRow("customer order") << "Cmd_C" << "S" << "" << 0 << false;
        QTest::newRow("invoice made from a delivery note") << "FactCI" << "S" << "AVZ_C" << 0 << false;
        QTest::newRow("invoice made from a service report") << "FactCI" << "S" << "RepServ" << 0 << true;
        QTest::newRow("delivery note with a delivery-note source") << "AVZ_C" << "S" << "AVZ_C" << 0 << true;
        QTest::newRow("service report with a delivery-note source") << "RepServ" << "S" << "AVZ_C" << 0 << true;
    }
    void docFaraAwbLists()
    {
        QFETCH(QString, tip);
        QFETCH(QString, positions);
        QFETCH(QString, madeFrom);
        QFETCH(int, daysAfterStart);
        QFETCH(bool, listed);
        // Every row uses number D-1, so a listed row shows up as tip plus " D-1".
        const DocKey key{start.addDays(daysAfterStart), tip, QStringLiteral("D-1")};
        f->addDoc(key);
        f->addPositions(key, positions);
        // Links each doc row, here only the one just added, to a source document of type madeFrom
        // dated a day earlier.
        if (!madeFrom.isEmpty())
            f->sql(QStringLiteral("INSERT INTO doc_creare SELECT data_doc, tip_doc, nr_doc, data_doc - 1, '%1', 'S-9' "
                                  "FROM doc")
                       .arg(madeFrom));
        // listedFrom yields "tip nr" strings for the documents dsDocFaraAwb lists from the given
        // date.
        QCOMPARE(f->listedFrom(start), listed ? QStringList{tip + QStringLiteral(" D-1")} : QStringList{});
    }

    void docFaraAwbOrderAndColumns()
    {
        // A null pointer in a Row becomes SQL NULL through the text lambda below.
        struct Row { const char *nr; const char *partener; const char *pl; const char *magazie; int day; const char *tip; };
        const Row rows[] = {
            {"B-1", "Beta SRL", nullptr, "M01", 0, "AVZ_C"},
            {"A-4", nullptr, nullptr, "M01", 0, "AVZ_C"},
            {"A-3", "Alfa SRL", nullptr, "M01", 0, "AVZ_C"},
            {"A-2", "Alfa SRL", "Santier", "M01", 0, "AVZ_C"},
            {"A-1", "Alfa SRL", "Santier", "M02", 2, "AVZ_C"},
            {"A-6", "Alfa SRL", "Santier", "M01", 1, "FactCI"},
            {"A-5", "Alfa SRL", "Santier", "M01", 1, "AVZ_C"},
            {"A-7", "Alfa SRL", "Santier", "M01", 1, "AVZ_C"},
        };
        // Turns a null pointer into NULL and any other text into a quoted SQL literal for addDoc's
        // values.
        auto text = [](const char *s) { return s ? QStringLiteral("'%1'").arg(QLatin1String(s)) : QStringLiteral("NULL"); };
        for (const Row &r : rows) {
            const DocKey key{start.addDays(r.day), QLatin1String(r.tip), QLatin1String(r.nr)};
            f->addDoc(key, QStringLiteral("partener, partener_punct_lucru, magazie_sursa"),
                      QStringLiteral("%1, %2, %3").arg(text(r.partener), text(r.pl), text(r.magazie)));
            // One stockable position is enough for each document to be listed, so only the order
            // is under test.
            f->addPositions(key, QStringLiteral("S"));
        }
        // Within a partner and work point the source warehouse's work point sorts first
        // ("Depozit" before "Sediu"), then warehouse, date, type and number; nulls come last.
        QCOMPARE(f->listedFrom(start), (QStringList{"AVZ_C A-1", "AVZ_C A-2", "AVZ_C A-5", "AVZ_C A-7", "FactCI A-6",
                                                    "AVZ_C A-3", "AVZ_C B-1", "AVZ_C A-4"}));

        // Its base document is a Cmd_C, so the order columns data_cmdc, tip_cmdc and nr_cmdc are
        // expected to carry that base's key.
        const DocKey ordered{start, QStringLiteral("AVZ_C"), QStringLiteral("C-1")};
        f->addDoc(ordered,
                  QStringLiteral("partener, magazie_sursa, magazie_dest, mod_livrare_marfa, data_doc_baza, tip_doc_baza, "
                                 "nr_doc_baza, doc_id"),
                  QStringLiteral("'Zeta', 'M02', 'M01', 'Cont Colector', '2026-02-20', 'Cmd_C', 'CMD-7', 9001"));
        f->addPositions(ordered, QStringLiteral("S"));
        // A RepServ base leaves the order columns null, and warehouse M09 has no work point row;
        // its P position keeps it listed.
        const DocKey notOrdered{start, QStringLiteral("FactCI"), QStringLiteral("C-2")};
        f->addDoc(notOrdered, QStringLiteral("partener, magazie_sursa, data_doc_baza, tip_doc_baza, nr_doc_baza"),
                  QStringLiteral("'Zeta', 'M09', '2026-02-21', 'RepServ', 'RS-1'"));
        f->addPositions(notOrdered, QStringLiteral("P"));
        // Reopens dsDocFaraAwb so the two new documents are in its rows; the returned list is not
        // needed.
        f->listedFrom(start);
        PgQuery &list = dmAWB->dsDocFaraAwb;
        // locate moves the current row to C-2 or C-1, and the field reads below apply to that row.
        QVERIFY(list.locate({QStringLiteral("nr_doc")}, {QStringLiteral("C-1")}));
        QCOMPARE(list.field(QStringLiteral("selected")).asBoolean(), false);
        QCOMPARE(list.field(QStringLiteral("data_doc")).asDate(), start);
        QCOMPARE(list.field(QStringLiteral("eu_punct_lucru")).asString(), QStringLiteral("Sediu"));
        QCOMPARE(list.field(QStringLiteral("magazie_sursa")).asString(), QStringLiteral("M02"));
        QCOMPARE(list.field(QStringLiteral("magazie_dest")).asString(), QStringLiteral("M01"));
        QCOMPARE(list.field(QStringLiteral("magazie_punct_lucru")).asString(), QStringLiteral("Depozit"));
        QCOMPARE(list.field(QStringLiteral("mod_livrare_marfa")).asString(), QStringLiteral("Cont Colector"));
        QCOMPARE(list.field(QStringLiteral("doc_id")).asLargeInt(), 9001);
        QCOMPARE(list.field(QStringLiteral("data_cmdc")).asDate(), QDate(2026, 2, 20));
        QCOMPARE(list.field(QStringLiteral("tip_cmdc")).asString(), QStringLiteral("Cmd_C"));
        QCOMPARE(list.field(QStringLiteral("nr_cmdc")).asString(), QStringLiteral("CMD-7"));

        QVERIFY(list.locate({QStringLiteral("nr_doc")}, {QStringLiteral("C-2")}));
        QVERIFY(list.field(QStringLiteral("data_cmdc")).isNull());
        QVERIFY(list.field(QStringLiteral("tip_cmdc")).isNull());
        QVERIFY(list.field(QStringLiteral("nr_cmdc")).isNull());
        QVERIFY(list.field(QStringLiteral("magazie_punct_lucru")).isNull());  // a warehouse without a row
        // C-2 was added without doc_id, so a non-null value here comes from the database.
        QVERIFY(!list.field(QStringLiteral("doc_id")).isNull());              // numbered by the database
    }

    void docFaraAwbRefreshDropsShippedDocumentsAndClearsTicks()
    {
        const DocKey first{start, QStringLiteral("AVZ_C"), QStringLiteral("R-1")};
        const DocKey second{start, QStringLiteral("AVZ_C"), QStringLiteral("R-2")};
        for (const DocKey &key : {first, second}) {
            f->addDoc(key);
            // "S,N,S" gives positions 1 and 3 as stockable and 2 as a service.
            f->addPositions(key, QStringLiteral("S,N,S"));
        }
        QCOMPARE(f->listedFrom(start).size(), 2);
        PgQuery &list = dmAWB->dsDocFaraAwb;
        // Ticks every listed row so the refresh below can show the ticks are not kept.
        for (list.first(); !list.eof(); list.next())
            list.field(QStringLiteral("selected")).setValue(true);

        // The counted positions of the first document get an AWB; its service stays unmarked.
        QCOMPARE(markPositions(first, QStringLiteral("2004900850011"), QStringLiteral("Fan Courier"), QStringLiteral("1, 3")), 2);

        // Re-running the query drops R-1 and returns R-2 with selected false, so ticks live only
        // in fetched rows.
        list.refresh();
        QCOMPARE(list.recordCount(), 1);
        QCOMPARE(list.field(QStringLiteral("nr_doc")).asString(), second.nr);
        QCOMPARE(list.field(QStringLiteral("selected")).asBoolean(), false);
    }

    void docFaraAwbFilterRecordLeavesTheExpressionToDecide()
    {
        PgQuery &list = dmAWB->dsDocFaraAwb;
        list.setFilterCaseInsensitive(false);
        bool accept = true;
        // Calls the filter handler directly: it leaves accept as given and turns case-insensitive
        // filtering back on.
        dmAWB->dsDocFaraAwbFilterRecord(&list, accept);
        QVERIFY(accept);
        QVERIFY(list.filterCaseInsensitive());
    }

    void awbPozListsUnshippedPositionsInOrder()
    {
        const DocKey key{start, QStringLiteral("FactCI"), QStringLiteral("P-1")};
        f->addDoc(key);
        // Five positions in scrambled scv order; scv 2 already carries an AWB, and LIPSA stands
        // for an article with no article row.
        f->sql(QStringLiteral(
            "INSERT INTO doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva, awb) "
            "SELECT data_doc, tip_doc, nr_doc, v.* FROM doc, (VALUES "
            "(5, 'LIPSA', NULL, 'buc', 1.0, 4.0, 19.0, NULL), "
            "(3, 'S', 'nuc', 'buc', -2.0, 10.0, 9.0, NULL), "
            "(2, 'S', NULL, 'buc', 1.0, 1.0, 19.0, 'OLD'), "
            "(1, 'W', NULL, 'kg', 3.0, 2.5, 19.0, NULL), "
            "(4, 'N', NULL, 'ora', 2.0, 50.0, 19.0, NULL)) AS v(scv, articol, detaliu, um, cant, pret, tva, awb)"));
        PgQuery &pos = dmAWB->dsAwbPoz;
        pos.setParam(QStringLiteral("pDataDoc"), key.date);
        pos.setParam(QStringLiteral("pTipDoc"), key.tip);
        pos.setParam(QStringLiteral("pNrDoc"), key.nr);
        pos.open();

        // A null QVariant stands for a NULL column, both for the weight and for da_nu_stocabil.
        struct Expected { int scv; const char *den; QVariant weight; double ramburs; QVariant stockable; };
        const Expected expected[] = {
            {1, "Fara greutate", QVariant(), 3 * 2.5 * 1.19, true},
            {3, "Stocabil", 3.0, -2 * 10 * 1.09, true},  // weight of the absolute quantity; VAT 9 % not truncated
            {4, "Serviciu", QVariant(), 2 * 50 * 1.19, false},
            {5, nullptr, QVariant(), 4 * 1.19, QVariant()},  // no article row
        };
        // Four rows, because scv 2 already has an AWB; the rest come back ordered by scv.
        QCOMPARE(pos.recordCount(), int(std::size(expected)));
        pos.first();
        for (const Expected &e : expected) {
            QCOMPARE(pos.field(QStringLiteral("scv")).asInteger(), e.scv);
            QCOMPARE(pos.field(QStringLiteral("den_scurta")).value(), e.den ? QVariant(QString::fromLatin1(e.den)) : QVariant());
            // Null-ness is compared first, and the value only when a weight is expected.
            QCOMPARE(pos.field(QStringLiteral("greutate_poz")).isNull(), e.weight.isNull());
            if (!e.weight.isNull())
                QCOMPARE(pos.field(QStringLiteral("greutate_poz")).asFloat(), e.weight.toDouble());
            QCOMPARE(pos.field(QStringLiteral("ramburs")).asFloat(), e.ramburs);
            QCOMPARE(pos.field(QStringLiteral("da_nu_stocabil")).value(), e.stockable);
            // Each fetched row comes back ticked.
            QCOMPARE(pos.field(QStringLiteral("selectat")).asBoolean(), true);
            pos.next();
        }
        QVERIFY(pos.eof());

        // A cleared tick lives in the fetched rows only: running the query again ticks every row.
        pos.first();
        pos.field(QStringLiteral("selectat")).setValue(false);
        QCOMPARE(pos.field(QStringLiteral("selectat")).asBoolean(), false);
        // refresh re-runs the query, which restores the tick cleared just above.
        pos.refresh();
        QCOMPARE(pos.field(QStringLiteral("selectat")).asBoolean(), true);

        // Once every position is on an AWB the document has nothing left to pick.
        f->sql(QStringLiteral("UPDATE doc_poz SET awb = 'NEW', firma_curier = 'DPD'"));
        // Closing and reopening re-runs the query after the update, and no position is left
        // without an AWB.
        pos.close();
        pos.open();
        QCOMPARE(pos.recordCount(), 0);
    }

    void verifFactGenerataReturnsTheSources()
    {
        const DocKey invoice{start, QStringLiteral("FactCI"), QStringLiteral("F-1")};
        const DocKey other{start, QStringLiteral("FactCI"), QStringLiteral("F-2")};
        f->addDoc(invoice);
        f->addDoc(other);
        // Two sources for F-1 and none for F-2, so the second run must return nothing.
        f->sql(QStringLiteral("INSERT INTO doc_creare VALUES ('2026-03-02', 'FactCI', 'F-1', '2026-02-27', 'AVZ_C', 'A-1'), "
                              "('2026-03-02', 'FactCI', 'F-1', '2026-02-28', 'AVZ_C', 'A-2')"));
        PgQuery &check = dmAWB->dsVerifFactGenerata;
        check.setParam(QStringLiteral("pdata_doc"), invoice.date);
        check.setParam(QStringLiteral("ptip_doc"), invoice.tip);
        check.setParam(QStringLiteral("pnr_doc"), invoice.nr);
        check.open();
        QCOMPARE(check.recordCount(), 2);
        QStringList sources;
        for (check.first(); !check.eof(); check.next())
            sources << check.field(QStringLiteral("data_doc")).asDate().toString(Qt::ISODate) + QLatin1Char(' ') +
                           check.field(QStringLiteral("tip_doc")).asString() + QLatin1Char(' ') +
                           check.field(QStringLiteral("nr_doc")).asString();
        // Sorted because the query's row order is not what is being checked.
        sources.sort();
        QCOMPARE(sources, (QStringList{"2026-02-27 AVZ_C A-1", "2026-02-28 AVZ_C A-2"}));

        // Closed before reopening so the new pnr_doc takes effect; the date and type parameters
        // keep their values.
        check.close();
        check.setParam(QStringLiteral("pnr_doc"), other.nr);
        check.open();
        QCOMPARE(check.recordCount(), 0);
    }

    void scrieAwbRecordsOneDocumentWithItsAccount()
    {
        const DocKey key{start, QStringLiteral("AVZ_C"), QStringLiteral("W-1")};
        f->addDoc(key);
        PgSQL &write = dmAWB->cmdScrieAWB;
        write.setParam(QStringLiteral("pawb"), QStringLiteral("2004900850011"));
        write.setParam(QStringLiteral("pfirma_curier"), QStringLiteral("Fan Courier"));
        write.setParam(QStringLiteral("pdata_doc"), key.date);
        write.setParam(QStringLiteral("ptip_doc"), key.tip);
        write.setParam(QStringLiteral("pnr_doc"), key.nr);
        // Only the date part of this timestamp appears in view_awb's text.
        write.setParam(QStringLiteral("pdata_awb"), QDateTime(QDate(2026, 3, 3), QTime(14, 30, 5)));
        write.setParam(QStringLiteral("ptip_flux_awb"), QStringLiteral("trimitere"));
        write.setParam(QStringLiteral("ptip_awb"), QStringLiteral("Cont Colector"));
        write.setParam(QStringLiteral("ploc_emitere_awb"), QStringLiteral("Cluj Sediu"));
        // One row is written for the one document.
        QCOMPARE(write.execute(), 1);
        // client_id, user_name, user_pass, protocol_transmisie and adresa_ip are not parameters;
        // view_awb supplies them for the courier, as the expected row shows.
        QCOMPARE(f->sql(QStringLiteral("SELECT concat_ws('|', awb, firma_curier, data_awb, tip_flux_awb, tip_awb, "
                                       "loc_emitere_awb, client_id, user_name, user_pass, protocol_transmisie, adresa_ip) "
                                       "FROM view_awb WHERE %1")
                             .arg(AwbDbFixture::where(key))),
                 QStringList{"2004900850011|Fan Courier|2026-03-03|trimitere|Cont Colector|Cluj Sediu|7032158|fan.user|"
                             "fan.pass|https|127.0.0.1:1/fan"});
    }

    // pScv holds the position numbers joined by ", ".
    void actualizeazaDocPozMarksTheListedPositions_data()
    {
        QTest::addColumn<QString>("scv");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<bool>("fails");
        // Marking does not look at the kind of position: "1 ,4" marks position 4, which is a
        // service.
        QTest::newRow("two numbers") << "3, 5" << QStringList{"3", "5"} << false;
        QTest::newRow("one number") << "2" << QStringList{"2"} << false;
        QTest::newRow("blanks around the pieces") << " 1 ,4 " << QStringList{"1", "4"} << false;
        // A number with no matching position and an empty list both mark nothing without failing.
        QTest::newRow("number of no position") << "9" << QStringList{} << false;
        QTest::newRow("empty list") << "" << QStringList{} << false;
        // A piece that is not a whole number, or an empty piece after a trailing comma, makes the
        // statement raise DbError.
        QTest::newRow("a piece that is no number") << "3, x" << QStringList{} << true;
        QTest::newRow("a decimal") << "3, 4.5" << QStringList{} << true;
        QTest::newRow("trailing comma") << "3, 5," << QStringList{} << true;
    }
    void actualizeazaDocPozMarksTheListedPositions()
    {
        QFETCH(QString, scv);
        QFETCH(QStringList, marked);
        QFETCH(bool, fails);
        const DocKey key{start, QStringLiteral("AVZ_C"), QStringLiteral("M-1")};
        const DocKey neighbour{start, QStringLiteral("AVZ_C"), QStringLiteral("M-2")};
        // The neighbour gets the same positions, so a mark that ignored the document key would
        // show up on it.
        for (const DocKey &k : {key, neighbour}) {
            f->addDoc(k);
            f->addPositions(k, QStringLiteral("S,S,S,N,S"));
        }
        // On failure no position of the document may be marked, which the marks comparison below
        // also checks.
        if (fails)
            QVERIFY_THROWS_EXCEPTION(DbError, markPositions(key, QStringLiteral("80912345678"), QStringLiteral("DPD"), scv));
        else
            QCOMPARE(markPositions(key, QStringLiteral("80912345678"), QStringLiteral("DPD"), scv), int(marked.size()));
        QStringList expected;
        // Expected marks read "n:awb:courier" for a marked position and "n::" for an untouched
        // one, for positions 1 to 5.
        for (int i = 1; i <= 5; ++i)
            expected << (marked.contains(QString::number(i)) ? QStringLiteral("%1:80912345678:DPD").arg(i)
                                                              : QStringLiteral("%1::").arg(i));
        QCOMPARE(f->marks(key), expected);
        // The neighbour must have no marked positions in any case.
        QCOMPARE(f->value(QStringLiteral("SELECT count(*) FROM doc_poz WHERE awb IS NOT NULL AND %1")
                              .arg(AwbDbFixture::where(neighbour))),
                 QStringLiteral("0"));
    }

    void scrieStatusAwbWritesTheCourierRowsOnly()
    {
        const DocKey a{start, QStringLiteral("AVZ_C"), QStringLiteral("S-1")};
        const DocKey b{start, QStringLiteral("FactCI"), QStringLiteral("S-2")};
        f->addDoc(a);
        f->addDoc(b);
        // Cross join of the two documents with three (awb, courier) pairs gives six rows, all with
        // status initial.
        f->sql(QStringLiteral(
            "INSERT INTO awb (awb, firma_curier, data_doc, tip_doc, nr_doc, status) "
            "SELECT v.awb, v.firma, d.data_doc, d.tip_doc, d.nr_doc, 'initial' FROM doc d, "
            "(VALUES ('1SDY1', 'SameDay'), ('1SDY1', 'NemoExpres'), ('1SDY2', 'SameDay')) AS v(awb, firma)"));
        // concat_ws skips NULLs, so an unwritten data_status leaves a row with four pieces only.
        const QString snapshot = QStringLiteral(
            "SELECT concat_ws('|', awb, firma_curier, nr_doc, status, data_status) FROM awb ORDER BY awb, firma_curier, nr_doc");

        PgSQL &status = dmAWB->PgSQLScrieStatusAwb;
        status.setParam(QStringLiteral("pStatus"), QStringLiteral("AWB Emis"));
        // The text timestamp with its offset is stored and shown without the offset.
        status.setParam(QStringLiteral("pDataStatus"), QStringLiteral("2026-12-12T09:37:28+0200"));
        status.setParam(QStringLiteral("pAwb"), QStringLiteral("1SDY1"));
        status.setParam(QStringLiteral("pFirmaCurier"), QStringLiteral("SameDay"));
        // Both the AWB number and the courier have to match, so the other courier's rows for 1SDY1
        // and all rows for 1SDY2 stay initial.
        QCOMPARE(status.execute(), 2);  // both documents of the AWB
        QCOMPARE(f->sql(snapshot), (QStringList{
                                       "1SDY1|NemoExpres|S-1|initial", "1SDY1|NemoExpres|S-2|initial",
                                       "1SDY1|SameDay|S-1|AWB Emis|2026-12-12 09:37:28",
                                       "1SDY1|SameDay|S-2|AWB Emis|2026-12-12 09:37:28",
                                       "1SDY2|SameDay|S-1|initial", "1SDY2|SameDay|S-2|initial"}));

        // pAwb keeps 1SDY1 from the first run; only status, time and courier change, and a
        // QDateTime is accepted as well as text.
        status.setParam(QStringLiteral("pStatus"), QStringLiteral("livrat"));
        status.setParam(QStringLiteral("pDataStatus"), QDateTime(QDate(2026, 12, 12), QTime(11, 0)));
        status.setParam(QStringLiteral("pFirmaCurier"), QStringLiteral("NemoExpres"));
        QCOMPARE(status.execute(), 2);
        QCOMPARE(f->value(QStringLiteral("SELECT string_agg(DISTINCT status || ' ' || data_status, ',') FROM awb "
                                         "WHERE firma_curier = 'NemoExpres'")),
                 QStringLiteral("livrat 2026-12-12 11:00:00"));

        // An AWB the register does not hold changes nothing and is no failure.
        const QStringList current = f->sql(snapshot);
        // An AWB that is not in the register updates no row, returns 0 and throws nothing.
        status.setParam(QStringLiteral("pAwb"), QStringLiteral("NECUNOSCUT"));
        QCOMPARE(status.execute(), 0);
        QCOMPARE(f->sql(snapshot), current);
    }
};

// Test entry point without a GUI application; the moc include supplies the meta-object code for
// the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(AwbStatementsTest)
#include "tst_awbstatements.moc"
