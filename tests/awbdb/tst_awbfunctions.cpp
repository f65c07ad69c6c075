/*
 * Tests the register's stored procedures in the company database, called through TdmAWB: the
 * courier totals for a set of documents, recording an AWB through the "fan", "dpd" and "gen"
 * calls, recording failures, and removal. Each test starts from AwbDbFixture::reset, adds
 * documents through the fixture and runs the procedures. It checks the result in view_awb, in the
 * position marks, in awb_colete and in what dsDocFaraAwb still lists. Failures arrive as DbError,
 * and a snapshot of the register proves that a failed or empty call wrote nothing.
 */
#include <memory>

#include <QLocale>
#include <QTest>

#include "awb/u_dmAWB.h"
#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "tests/awbdb/AwbDbFixture.h"
#include "tests/support/TestFixture.h"

namespace
{
    // docA, docR, docE, docG and missing share this date and docF falls one day later, so every
    // document falls on or after start in listedFrom.
    const QDate start(2026, 3, 2);
    const DocKey docA{start, QStringLiteral("AVZ_C"), QStringLiteral("A-1")};
    const DocKey docF{start.addDays(1), QStringLiteral("FactCI"), QStringLiteral("F-1")};
    const DocKey docR{start, QStringLiteral("RepServ"), QStringLiteral("R-1")};
    const DocKey docE{start, QStringLiteral("AVZ_C"), QStringLiteral("A-3")};
    const DocKey docG{start, QStringLiteral("AVZ_C"), QStringLiteral("G-1")};
    // A key with no document row, used to show that unknown keys are skipped or rejected.
    const DocKey missing{start, QStringLiteral("AVZ_C"), QStringLiteral("NU-EXISTA")};

    // A raw creation reply with one AWB id and two parcels; scrieAwbFromReply expects the AWB
    // "80912345678" and both parcel ids from it.
    const QString dpdReply = QStringLiteral(
        "{\"id\":\"80912345678\",\"parcels\":[{\"seqNo\":1,\"id\":\"80912345678\"},{\"seqNo\":2,\"id\":\"80912345679\"}],"
        "\"pickupDate\":\"2026-12-14\",\"deliveryDeadline\":\"2026-12-16T19:00:00+02:00\","
        "\"price\":{\"amount\":10.0,\"vat\":1.9,\"total\":11.9,\"currency\":\"RON\"}}");
    const QString sameDayReply = QStringLiteral(
        "{\"awbNumber\":\"1SDY241067423\",\"awbCost\":12.34,\"parcels\":[{\"position\":1,\"awbNumber\":\"1SDY241067423001\"},"
        "{\"position\":2,\"awbNumber\":\"1SDY241067423002\"}],\"pdfLink\":\"https://sameday.example/awb.pdf\"}");

    // Runs one of the three recording calls of the register as the shipment forms do.
    void record(const QString &function, const QString &docs, const QString &awbOrReply, const QString &courier,
                const QString &service)
    {
        // "fan" takes the AWB number itself; "dpd" and every other function value take the raw
        // reply plus the courier's name and go to the dpd or the generic procedure.
        PgStoredProc *call = nullptr;
        if (function == QLatin1String("fan")) {
            call = &dmAWB->o_awb_multi_doc_scrie_awb;
            call->setParam(QStringLiteral("pJson"), docs);
            call->setParam(QStringLiteral("pAwb"), awbOrReply);
        } else {
            call = function == QLatin1String("dpd") ? &dmAWB->o_awb_multi_doc_scrie_awb_dpd : &dmAWB->o_awb_multi_doc_scrie_awb_gen;
            call->setParam(QStringLiteral("pJsonDocs"), docs);
            call->setParam(QStringLiteral("pJsonAwb"), awbOrReply);
            call->setParam(QStringLiteral("pFirmaCurier"), courier);
        }
        call->setParam(QStringLiteral("pTipFluxAwb"), QStringLiteral("trimitere"));
        call->setParam(QStringLiteral("pTipAwb"), service);
        // The emission place matches client_den of that courier's firma_servicii_web row inserted
        // by reset, presumably so the procedure can find the account.
        call->setParam(QStringLiteral("pLocEmitereAwb"), courier == QLatin1String("DPD") ? QStringLiteral("Vanzari")
                                                         : courier == QLatin1String("NemoExpres") ? QStringLiteral("Cluj")
                                                                                                  : QStringLiteral("Cluj Sediu"));
        // A refusal by the procedure surfaces here as a DbError, which recordingFailures catches.
        call->execute();
    }
}

// The company database's functions of the AWB register, called through TdmAWB.
class AwbFunctionsTest : public QObject
{
    Q_OBJECT

private:
    // Created once for the whole test case and reset before every test function.
    TestFixture<AwbDbFixture> f;

    // The parcel numbers of an AWB as the DPD label reads them, sorted.
    QStringList parcels(const QString &awb)
    {
        // A query of its own on the company connection, because the fixture's sql returns only
        // text rows.
        PgQuery agg;
        agg.setConnection(&dmCon->conZub);
        agg.setSql(QStringLiteral("select string_agg(nr_colet, '|') as agg_colete from awb_colete where awb = :pAwb"));
        agg.setParam(QStringLiteral("pAwb"), awb);
        agg.open();
        // string_agg has no ORDER BY, so the list is sorted; SkipEmptyParts turns an empty
        // aggregate into an empty list.
        QStringList list = agg.field(QStringLiteral("agg_colete")).asString().split(QLatin1Char('|'), Qt::SkipEmptyParts);
        list.sort();
        return list;
    }

    // Documents A (stockable, service, a stockable already on AWB "OLD"), F (finished product,
    // stockable without weight) and G (stockable).
    void addShippingDocs()
    {
        // G stays unrecorded in most tests, so listedFrom shows what is still waiting for an AWB.
        f->addDoc(docA);
        f->addPositions(docA, QStringLiteral("S,N,S*"));
        f->addDoc(docF);
        f->addPositions(docF, QStringLiteral("P,W"));
        f->addDoc(docG);
        f->addPositions(docG, QStringLiteral("S"));
    }

    QString registerSnapshot() const
    {
        // One text value holding every register row, every parcel and every position's AWB, each
        // aggregate ordered so that equal states compare equal.
        return f->sql(QStringLiteral("SELECT concat_ws(';', (SELECT string_agg(awb || '/' || nr_doc, ',' ORDER BY awb, nr_doc) "
                                     "FROM awb), (SELECT string_agg(nr_colet, ',' ORDER BY nr_colet) FROM awb_colete), "
                                     "(SELECT string_agg(nr_doc || scv || '=' || coalesce(awb, '-'), ',' ORDER BY nr_doc, scv) "
                                     "FROM doc_poz))"))
            .value(0);
    }

private slots:
    void initTestCase() { f.create(); }
    void cleanupTestCase() { f.release(); }
    void init() { f.reset(); }

    void infoCurier_data()
    {
        QTest::addColumn<QList<DocKey>>("docs");
        QTest::addColumn<double>("weight");
        QTest::addColumn<double>("ramburs");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("mode");
        QTest::newRow("empty array") << QList<DocKey>{} << 0.0 << 0.0 << "" << "";
        // docA: S gives 2 × 1.5 = 3 kg and N has no weight; the value is 2 × 10 × 1.19 + 1 × 50 ×
        // 1.19 = 23.8 + 59.5 = 83.3. Position 3 is already on OLD and is not counted.
        QTest::newRow("one document") << QList<DocKey>{docA} << 3.0 << 83.3 << "Stocabil, Serviciu" << "";
        // docF: P gives -1 × 100 × 1.19 = -119, W 3 × 1.005 = 3.015 and LIPSA 1 × 2 × 1.19 = 2.38,
        // so -113.605 rounds to -113.61. The weight is P's 10 kg, and LIPSA, which has no article
        // row, adds no name.
        QTest::newRow("half a cent away from zero") << QList<DocKey>{docF} << 10.0 << -113.61 << "Produs finit, Fara greutate"
                                                    << "Cont Colector";
        // The sum 83.3 + (-113.605) = -30.305 rounds to -30.31, so rounding is applied to the
        // total, not per document.
        QTest::newRow("several documents") << QList<DocKey>{docA, docF} << 13.0 << -30.31
                                           << "Stocabil, Serviciu, Produs finit, Fara greutate" << "Cont Colector";
        // docR has every position on OLD and adds no amount, but as the first key in the array it
        // supplies the delivery mode.
        QTest::newRow("array order") << QList<DocKey>{docR, docF, docA} << 13.0 << -30.31
                                     << "Produs finit, Fara greutate, Stocabil, Serviciu" << "Standard";
        // docE adds S and P at quantity 2: 3 + 20 = 23 kg and 2 × 10 × 1.19 × 2 = 47.6, giving 26
        // and 130.9; "Stocabil" is named once.
        QTest::newRow("each name once") << QList<DocKey>{docA, docE} << 26.0 << 130.9 << "Stocabil, Serviciu, Produs finit"
                                        << "";
        QTest::newRow("document named twice") << QList<DocKey>{docA, docA} << 3.0 << 83.3 << "Stocabil, Serviciu" << "";
        QTest::newRow("unknown document") << QList<DocKey>{missing, docA} << 3.0 << 83.3 << "Stocabil, Serviciu" << "";
        QTest::newRow("everything shipped") << QList<DocKey>{docR} << 0.0 << 0.0 << "" << "Standard";
    }
    void infoCurier()
    {
        QFETCH(QList<DocKey>, docs);
        QFETCH(double, weight);
        QFETCH(double, ramburs);
        QFETCH(QString, names);
        QFETCH(QString, mode);
        f->addDoc(docA);
        // There is no WHERE clause because docA is the only document at this point; the later
        // insert filters on tip_doc.
        f->sql(QStringLiteral(
            "INSERT INTO doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva, awb) "
            "SELECT data_doc, tip_doc, nr_doc, v.* FROM doc, (VALUES (1, 'S', 2.0, 10.0, 19.0, NULL), "
            "(2, 'N', 1.0, 50.0, 19.0, NULL), (3, 'S', 100.0, 10.0, 19.0, 'OLD')) AS v(scv, articol, cant, pret, tva, awb)"));
        f->addDoc(docF, QStringLiteral("mod_livrare_marfa"), QStringLiteral("'Cont Colector'"));
        f->sql(QStringLiteral(
            "INSERT INTO doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva) "
            "SELECT data_doc, tip_doc, nr_doc, v.* FROM doc, (VALUES (1, 'P', -1.0, 100.0, 19.0), (2, 'W', 3.0, 1.005, 0.0), "
            "(3, 'LIPSA', 1.0, 2.0, 19.0)) AS v(scv, articol, cant, pret, tva) WHERE tip_doc = 'FactCI'"));
        f->addDoc(docR, QStringLiteral("mod_livrare_marfa"), QStringLiteral("'Standard'"));
        f->addPositions(docR, QStringLiteral("S*"));
        f->addDoc(docE);
        f->addPositions(docE, QStringLiteral("S,P"));

        PgStoredProc &info = dmAWB->o_awb_multi_doc_get_info_curier;
        info.setParam(QStringLiteral("pJson"), AwbDbFixture::keyArray(docs));
        info.execute();
        // Both totals are numbers, never null: reading them as numbers must not fail.
        QCOMPARE(info.param(QStringLiteral("pGreutateTotala")).asFloat(), weight);
        QCOMPARE(info.param(QStringLiteral("pValRamburs")).asFloat(), ramburs);
        QCOMPARE(info.param(QStringLiteral("pDenScurtaAgg")).asString(), names);
        QCOMPARE(info.param(QStringLiteral("pModLivrareMarfa")).asString(), mode);
    }

    void scrieAwbRecordsFanCourierForEveryDocument()
    {
        addShippingDocs();
        // The AWB is a plain number here, and the call records it for both documents at once.
        record(QStringLiteral("fan"), AwbDbFixture::keyArray({docA, docF}), QStringLiteral("2004900850011"),
               QStringLiteral("Fan Courier"), QStringLiteral("Cont Colector"));
        QCOMPARE(f->sql(QStringLiteral("SELECT concat_ws('|', nr_doc, awb, firma_curier, data_awb = current_date, "
                                       "tip_flux_awb, tip_awb, loc_emitere_awb, client_id, adresa_ip) FROM view_awb "
                                       "ORDER BY nr_doc")),
                 (QStringList{"A-1|2004900850011|Fan Courier|t|trimitere|Cont Colector|Cluj Sediu|7032158|127.0.0.1:1/fan",
                              "F-1|2004900850011|Fan Courier|t|trimitere|Cont Colector|Cluj Sediu|7032158|127.0.0.1:1/fan"}));
        // Positions without an AWB take the new number, while the position already on OLD keeps
        // it.
        QCOMPARE(f->marks(docA), (QStringList{"1:2004900850011:Fan Courier", "2:2004900850011:Fan Courier", "3:OLD:Fan Courier"}));
        QCOMPARE(f->marks(docF), (QStringList{"1:2004900850011:Fan Courier", "2:2004900850011:Fan Courier"}));
        QCOMPARE(f->listedFrom(start), QStringList{"AVZ_C G-1"});
        // This call writes no parcel rows.
        QCOMPARE(parcels(QStringLiteral("2004900850011")), QStringList{});
    }

    void documentKeyTextWithEscapes()
    {
        // The array as the lists write it: slash, quote and backslash escaped, diacritics as
        // they are, the number untrimmed.
        const DocKey odd{start, QStringLiteral("AVZ_C"), QStringLiteral("B/2 \"x\"\\ ă ")};
        f->addDoc(odd);
        f->addPositions(odd, QStringLiteral("S"));
        // The JSON escapes "\/", "\"" and "\\" must decode to the stored number, and the trailing
        // space must be kept for the key to match.
        const QString keyText = QStringLiteral(
            "[{\"dataDoc\":\"2026-03-02\",\"tipDoc\":\"AVZ_C\",\"nrDoc\":\"B\\/2 \\\"x\\\"\\\\ ă \"}]");
        PgStoredProc &info = dmAWB->o_awb_multi_doc_get_info_curier;
        info.setParam(QStringLiteral("pJson"), keyText);
        info.execute();
        // 3.0 comes from the single S position, 2 × 1.5 kg, which shows the key was found.
        QCOMPARE(info.param(QStringLiteral("pGreutateTotala")).asFloat(), 3.0);
        record(QStringLiteral("fan"), keyText, QStringLiteral("2004900850099"), QStringLiteral("Fan Courier"),
               QStringLiteral("Standard"));
        // The brackets make the trailing space of the stored nr_doc visible.
        QCOMPARE(f->sql(QStringLiteral("SELECT '[' || nr_doc || ']' FROM view_awb WHERE awb = '2004900850099'")),
                 QStringList{"[B/2 \"x\"\\ ă ]"});
        QCOMPARE(f->marks(odd), QStringList{"1:2004900850099:Fan Courier"});
    }

    // The AWB number and the parcel numbers read out of each courier's raw creation reply.
    void scrieAwbFromReply_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("courier");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("awb");
        QTest::addColumn<QStringList>("parcelNumbers");
        QTest::newRow("DPD") << "dpd" << "DPD" << dpdReply << "80912345678" << QStringList{"80912345678", "80912345679"};
        QTest::newRow("SameDay") << "gen" << "SameDay" << sameDayReply << "1SDY241067423"
                                 << QStringList{"1SDY241067423001", "1SDY241067423002"};
        QTest::newRow("NemoExpres, number as text") << "gen" << "NemoExpres"
                                                    << "{\"status\":\"done\",\"message\":\"\",\"data\":{\"no\":\"5001234567\"}}"
                                                    << "5001234567" << QStringList{};
        QTest::newRow("NemoExpres, JSON number") << "gen" << "NemoExpres"
                                                 << "{\"status\":\"done\",\"message\":\"\",\"data\":{\"no\":123}}" << "123"
                                                 << QStringList{};
    }
    void scrieAwbFromReply()
    {
        QFETCH(QString, function);
        QFETCH(QString, courier);
        QFETCH(QString, reply);
        QFETCH(QString, awb);
        QFETCH(QStringList, parcelNumbers);
        addShippingDocs();
        // The service "2505" is passed through unchanged to tip_awb for every row.
        record(function, AwbDbFixture::keyArray({docA, docF}), reply, courier, QStringLiteral("2505"));
        QCOMPARE(f->sql(QStringLiteral("SELECT concat_ws('|', nr_doc, awb, firma_curier, tip_flux_awb, tip_awb, user_name) "
                                       "FROM view_awb ORDER BY nr_doc")),
                 (QStringList{QStringLiteral("A-1|%1|%2|trimitere|2505|%3").arg(awb, courier, f->value(
                                  QStringLiteral("SELECT user_name FROM firma_servicii_web WHERE firma = '%1'").arg(courier))),
                              QStringLiteral("F-1|%1|%2|trimitere|2505|%3").arg(awb, courier, f->value(
                                  QStringLiteral("SELECT user_name FROM firma_servicii_web WHERE firma = '%1'").arg(courier)))}));
        const QString mark = QStringLiteral("%1:%2").arg(awb, courier);
        QCOMPARE(f->marks(docA), (QStringList{"1:" + mark, "2:" + mark, "3:OLD:Fan Courier"}));
        QCOMPARE(f->marks(docF), (QStringList{"1:" + mark, "2:" + mark}));
        // Parcel rows come only from replies that list parcels, so the NemoExpres rows expect
        // none.
        QCOMPARE(parcels(awb), parcelNumbers);
        QCOMPARE(f->listedFrom(start), QStringList{"AVZ_C G-1"});
    }

    // A reply without an AWB number, or documents that cannot take it, fail with a message that
    // names the AWB or the raw reply, and record nothing at all.
    void recordingFailures_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("courier");
        QTest::addColumn<QList<DocKey>>("docs");
        QTest::addColumn<QString>("awbOrReply");
        QTest::addColumn<QString>("named");
        const QList<DocKey> two{docA, docF};
        // An empty key array is rejected even though the AWB number is valid.
        QTest::newRow("FanCourier, no documents") << "fan" << "Fan Courier" << QList<DocKey>{} << "2004900850011" << "2004900850011";
        // docA comes first in the array, so the unchanged snapshot proves the call writes nothing
        // for it either.
        QTest::newRow("FanCourier, unknown document after a good one")
            << "fan" << "Fan Courier" << QList<DocKey>{docA, missing} << "2004900850011" << "2004900850011";
        QTest::newRow("FanCourier, empty AWB") << "fan" << "Fan Courier" << two << "" << "Numarul AWB";
        QTest::newRow("DPD refusal") << "dpd" << "DPD" << two
                                     << "{\"error\":{\"message\":\"Invalid siteId\",\"context\":\"recipient.address.siteId\","
                                        "\"id\":\"4f1c\",\"code\":0}}"
                                     << "{\"error\":{\"message\":\"Invalid siteId\"";
        QTest::newRow("DPD reply that is no JSON") << "dpd" << "DPD" << two << "Service Unavailable" << "Service Unavailable";
        QTest::newRow("DPD, no documents") << "dpd" << "DPD" << QList<DocKey>{} << dpdReply << "80912345678";
        QTest::newRow("SameDay validation refusal")
            << "gen" << "SameDay" << two
            << "{\"code\":400,\"message\":\"Validation Failed\",\"errors\":{\"children\":{\"pickupPoint\":{\"errors\":"
               "[\"The given pickupPoint is invalid!\"]}}}}"
            << "The given pickupPoint is invalid!";
        QTest::newRow("NemoExpres plain refusal") << "gen" << "NemoExpres" << two << "forbidden" << "forbidden";
        QTest::newRow("NemoExpres failed envelope") << "gen" << "NemoExpres" << two
                                                    << "{\"status\":\"failed\",\"message\":\"Invalid api key\",\"data\":[]}"
                                                    << "Invalid api key";
        // A reply without the data.no field this courier reads is refused, and the message carries
        // the raw reply.
        QTest::newRow("NemoExpres, SameDay's reply") << "gen" << "NemoExpres" << two << sameDayReply << "1SDY241067423";
        // A courier without a firma_servicii_web row fails with its name in the message.
        QTest::newRow("unknown courier") << "gen" << "Cargus" << two << sameDayReply << "Cargus";
    }
    void recordingFailures()
    {
        QFETCH(QString, function);
        QFETCH(QString, courier);
        QFETCH(QList<DocKey>, docs);
        QFETCH(QString, awbOrReply);
        QFETCH(QString, named);
        addShippingDocs();
        const QString before = registerSnapshot();
        try {
            record(function, AwbDbFixture::keyArray(docs), awbOrReply, courier, QStringLiteral("Standard"));
            // QFAIL ends the test when the call returns normally; only DbError is caught, so any
            // other exception is not treated as the expected failure.
            QFAIL("recording did not fail");
        } catch (const DbError &e) {
            // The message is printed on failure to show what the procedure actually reported.
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
        }
        QCOMPARE(registerSnapshot(), before);
    }

    void stergeRemovesTheAwbItsParcelsAndItsMarks()
    {
        addShippingDocs();
        record(QStringLiteral("dpd"), AwbDbFixture::keyArray({docA, docF}), dpdReply, QStringLiteral("DPD"),
               QStringLiteral("2505"));
        record(QStringLiteral("gen"), AwbDbFixture::keyArray({docG}), sameDayReply, QStringLiteral("SameDay"),
               QStringLiteral("24H"));
        // The three documents are all recorded, so none of them is listed.
        QCOMPARE(f->listedFrom(start), QStringList{});

        PgStoredProc &remove = dmAWB->o_awb_sterge;
        remove.setParam(QStringLiteral("pAwb"), QStringLiteral("80912345678"));
        // Removal is by AWB number alone; the courier is not passed.
        remove.execute();
        QCOMPARE(f->sql(QStringLiteral("SELECT awb || '/' || nr_doc FROM view_awb ORDER BY nr_doc")),
                 QStringList{"1SDY241067423/G-1"});
        QCOMPARE(parcels(QStringLiteral("80912345678")), QStringList{});
        QCOMPARE(parcels(QStringLiteral("1SDY241067423")), (QStringList{"1SDY241067423001", "1SDY241067423002"}));
        // Only marks of the removed AWB are cleared; position 3 keeps OLD and its courier.
        QCOMPARE(f->marks(docA), (QStringList{"1::", "2::", "3:OLD:Fan Courier"}));
        QCOMPARE(f->marks(docF), (QStringList{"1::", "2::"}));
        QCOMPARE(f->marks(docG), QStringList{"1:1SDY241067423:SameDay"});
        // F can be shipped again; A still has a counted position on AWB "OLD".
        QCOMPARE(f->listedFrom(start), QStringList{"FactCI F-1"});

        // Removing an AWB the register does not hold is no failure and changes nothing.
        const QString before = registerSnapshot();
        remove.setParam(QStringLiteral("pAwb"), QStringLiteral("80912345678"));
        remove.execute();
        // Both the parcels and the marks stay as they were.
        QCOMPARE(registerSnapshot(), before);
    }
};

// No GUI application object is needed; the tests use only database access.
QTEST_GUILESS_MAIN(AwbFunctionsTest)
#include "tst_awbfunctions.moc"
