/*
 * Drives the multi-document AWB issue end to end. Each test seeds courier accounts that point at
 * loopback fakes, adds documents, searches the list, ticks rows and presses a courier's issue
 * button. It then checks the JSON key array the totals function received, the totals handed to the
 * form, the register rows written after sending, and the list's refresh. Courier and received()
 * hide the four couriers' differences behind a company name, so one data-driven test body serves
 * all four. init must create the fakes before seedCouriers writes their ports into the accounts.
 */
#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include "awb/u_dmAWB.h"
#include "documents/u_wAwbMultiDoc.h"
#include "platform/db/PgSQL.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "login/u_dmCon.h"
#include "shipment/u_wAwbDpdTrimite.h"
#include "shipment/u_wAwbFanCourierTrimite.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "shipment/u_wAwbSamedayTrimite.h"
#include "tests/documents/MultiDocSession.h"
#include "tests/fakes/FakeCouriers.h"
#include "tests/support/FindControl.h"
#include "tests/support/SqlLiterals.h"
#include "tests/support/TestFixture.h"

namespace
{
    // What differs between the four couriers for an issue from the list.
    struct Courier
    {
        // Also used in seedCouriers' account rows and compared with firma_curier by registerRows,
        // so the spelling must match both.
        QString firma;        // as the register stores it
        QString issueButton;  // in the list
        Form *form;
        // Object name passed to findControl; its case differs between couriers.
        const char *sendButton;
        // Compared with the register's awb column; for FanCourier it is the number carried in the
        // canned reply set in init.
        QString awb;          // what the fake courier issues
    };

    // Any name other than the first three, NemoExpres included, falls through to the Nemo form and
    // button.
    Courier courier(const QString &firma)
    {
        if (firma == QLatin1String("Fan Courier"))
            return {firma, QStringLiteral("ButtonGenAWB"), wAwbFanCourierTrimite, "ButtonScrieAWB", QStringLiteral("2004900850011")};
        if (firma == QLatin1String("DPD"))
            return {firma, QStringLiteral("ButtonGenAwbDPD"), wAwbDpdTrimite, "ButtonTrimiteAwb", QStringLiteral("80912345678")};
        if (firma == QLatin1String("SameDay"))
            return {firma, QStringLiteral("ButtonGenAwbSMD"), wAwbSamedayTrimite, "ButtonScrieAwb", QStringLiteral("1SDY241067423")};
        return {firma, QStringLiteral("ButtonGenAwbNEMO"), wAwbNemoTrimite, "ButtonScrieAwb", QStringLiteral("5001234567")};
    }

    // The hand-over a form received.
    struct HandOver
    {
        QString documente;
        double greutate = 0;
        double ramburs = 0;
    };

    // Reads the hand-over fields straight off the form object, so it shows whatever the last issue
    // left there; it falls through to Nemo like courier().
    HandOver received(const QString &firma)
    {
        if (firma == QLatin1String("Fan Courier"))
            return {wAwbFanCourierTrimite->paramDocumente, wAwbFanCourierTrimite->paramGreutateTotala, wAwbFanCourierTrimite->paramRamburs};
        if (firma == QLatin1String("DPD"))
            return {wAwbDpdTrimite->paramDocumente, wAwbDpdTrimite->paramGreutateTotala, wAwbDpdTrimite->paramRamburs};
        if (firma == QLatin1String("SameDay"))
            return {wAwbSamedayTrimite->paramDocumente, wAwbSamedayTrimite->paramGreutateTotala, wAwbSamedayTrimite->paramRamburs};
        return {wAwbNemoTrimite->paramDocumente, wAwbNemoTrimite->paramGreutateTotala, wAwbNemoTrimite->paramRamburs};
    }

    // One element of the expected key array, with the date in ISO form whatever the locale. The
    // multi-argument arg() fills all three places at once, so a number holding a percent sign is
    // not substituted again.
    QString key(const QDate &date, const QString &tip, const QString &nr)
    {
        return QStringLiteral("{\"dataDoc\":\"%1\",\"tipDoc\":\"%2\",\"nrDoc\":\"%3\"}").arg(date.toString(Qt::ISODate), tip, nr);
    }
}

// One AWB for several ticked documents, with each courier, from the login through the menu
// to the register, against the real databases and the fake couriers on loopback.
class MultiDocIssueTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MultiDocSession> s;
    std::unique_ptr<FakeFanCourier> m_fan;
    std::unique_ptr<FakeDpd> m_dpd;
    std::unique_ptr<FakeSameDay> m_sameDay;
    std::unique_ptr<FakeNemo> m_nemo;
    // Date of every document; searches start at least a day earlier so the range includes it.
    const QDate m_day = QDate::currentDate().addDays(-1);

    static QString hostOf(const FakeHttpServer &server)
    {
        // The account stores only host and port; the scheme goes separately into
        // protocol_transmisie, which is 'https' only for FanCourier, matching its HTTPS fake.
        return QStringLiteral("127.0.0.1:%1").arg(QUrl(server.baseUrl()).port());
    }

    void genSql(const QString &statement)
    {
        // The locality tables live in the general database reached through conZubGen, not in the
        // company database that s->db().execCompany writes to.
        PgSQL sql;
        sql.setConnection(&dmCon->conZubGen);
        sql.setSql(statement);
        sql.execute();
    }

    // Accounts of the four couriers at the fakes, the partners' addresses, the localities and
    // the FanCourier choice lists.
    void seedCouriers()
    {
        // Truncated first because init reseeds before every test and the fakes listen on new ports
        // each time.
        s->db().execCompany(QStringLiteral(
            "TRUNCATE firma_servicii_web, fc_tip_serviciu, fc_tip_plata, fc_observatii;"
            "INSERT INTO firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
            "protocol_transmisie, id_eu, nume_eu, eu_punct_lucru) VALUES "
            "('Fan Courier', '7032158', 'Cluj Sediu', 'fan.user', 'fan.pass', '%1', 'https', NULL, NULL, 'Sediu'), "
            "('DPD', '400117223', 'Vanzari', 'dpd.user', 'dpd.pass', '%2', 'http', NULL, NULL, 'Sediu'), "
            "('SameDay', 'SMD-1', 'Cluj Sediu', 'smd.user', 'smd.pass', '%3', 'http', '77', NULL, 'Sediu'), "
            "('NemoExpres', '3107', 'Cluj', 'nemo.user', 'nemo.key', '%4', 'http', '31', 'Nemo Cluj', 'Sediu');"
            "INSERT INTO fc_tip_serviciu (tip_serviciu) VALUES ('Standard'), ('Cont Colector');"
            "INSERT INTO fc_tip_plata (tip_plata) VALUES ('Expeditor'), ('Destinatar');"
            "INSERT INTO partener (partener, da_nu_persoana_juridica, judet, localitate, strada, nr_strada, adresa, "
            "telefon, email_adr) VALUES "
            "('Alfa SRL', true, 'Cluj', 'Cluj-Napoca', 'Str. Lunga', '5', 'bl. A', '0740111222', 'alfa@ex.ro'), "
            "('Beta SRL', true, 'Cluj', 'Cluj-Napoca', 'Str. Scurta', '7', '', '0740333444', 'beta@ex.ro');")
                                .arg(hostOf(*m_fan), hostOf(*m_dpd), hostOf(*m_sameDay), hostOf(*m_nemo)));
        genSql(QStringLiteral("TRUNCATE localitate_fan, localitate_dpd, localitate_smd, localitate_nemo"));
        genSql(QStringLiteral("INSERT INTO localitate_fan (localitate, judet) VALUES ('Cluj-Napoca', 'Cluj')"));
        genSql(QStringLiteral("INSERT INTO localitate_dpd (name, municipality, region, id) VALUES "
                              "('Cluj-Napoca', 'Cluj-Napoca', 'Cluj', '68134')"));
        genSql(QStringLiteral("INSERT INTO localitate_smd (localitate, cod_judet, localitate_sup, id_localitate, cod_postal, "
                              "judet, id_judet) VALUES ('Cluj-Napoca', 'CJ', 'Cluj-Napoca', '5400', '400001', 'Cluj', '13')"));
        genSql(QStringLiteral("INSERT INTO localitate_nemo (localitate, judet) VALUES ('Cluj-Napoca', 'Cluj')"));
    }

    // Five documents of two partners, listed as A1, A2, A3, B1, B2; one position each
    // (2 x 1.5 kg, 2 x 10 + 19% VAT) unless given.
    void addDocuments()
    {
        s->addDoc(m_day, QStringLiteral("AVZ_C"), QStringLiteral("A1"), QStringLiteral("Alfa SRL"));
        // The extra arguments give A2 two positions, so A1 to A3 hold four positions in all.
        s->addDoc(m_day, QStringLiteral("AVZ_C"), QStringLiteral("A2"), QStringLiteral("Alfa SRL"), QStringLiteral("M01"), 2);
        s->addDoc(m_day, QStringLiteral("FactCI"), QStringLiteral("A3"), QStringLiteral("Alfa SRL"));
        s->addDoc(m_day, QStringLiteral("AVZ_C"), QStringLiteral("B1"), QStringLiteral("Beta SRL"));
        s->addDoc(m_day, QStringLiteral("FactCI"), QStringLiteral("B2"), QStringLiteral("Beta SRL"));
    }

    void search()
    {
        s->setStartDate(m_day.addDays(-1));
        s->click(QStringLiteral("ButtonCauta"));
        // Fixes the list order that later expectations rely on.
        QCOMPARE(s->shownNumbers(), (QStringList{"A1", "A2", "A3", "B1", "B2"}));
    }

    QString sentKeys() const
    {
        // The parameter the application set on the totals call, read back afterwards, so it is the
        // exact string the database received.
        return dmAWB->o_awb_multi_doc_get_info_curier.param(QStringLiteral("pJson")).asString();
    }

    // "awb|tip nr" of the register's rows of a courier.
    QStringList registerRows(const QString &firma) const
    {
        // Sorted by nr_doc, so expected lists follow that order rather than the ticking or list
        // order.
        return s->db().execCompany(QStringLiteral("SELECT awb || '|' || tip_doc || ' ' || nr_doc FROM awb WHERE firma_curier = %1 "
                                                  "ORDER BY nr_doc").arg(sqlText(firma)));
    }

    // Fills what the form's checks need beyond the prefill.
    static void complete(const Courier &c)
    {
        if (c.firma == QLatin1String("SameDay")) {
            // Only SameDay's form checks a contact person, which the prefill leaves empty; the
            // others send as prefilled.
            auto *contact = findControl<QLineEdit>(c.form, "EditPersContactDestinatar");
            contact->setFocus();
            contact->setText(QStringLiteral("Maria Pop"));
        }
    }

    int requestsAtCouriers() const
    {
        // Summed so a test can show that no courier at all was contacted, whichever form was open.
        return m_fan->requestCount() + m_dpd->requestCount() + m_sameDay->requestCount() + m_nemo->requestCount();
    }

private slots:
    void initTestCase()
    {
        pinTestLocale();
        s = std::make_unique<MultiDocSession>();
        s->openFromMenu();
    }

    void cleanupTestCase()
    {
        s.reset();
    }

    void init()
    {
        // Fresh fakes for every test, so request counts start at zero. The FanCourier fake speaks
        // HTTPS and answers the import with a fixed line carrying the AWB number that courier()
        // expects.
        m_fan = std::make_unique<FakeFanCourier>(FakeHttpServer::Scheme::Https);
        m_fan->reply("POST", "/import_awb_integrat.php", {200, "text/html", "1,1,2004900850011,15"});
        m_dpd = std::make_unique<FakeDpd>();
        m_sameDay = std::make_unique<FakeSameDay>();
        m_nemo = std::make_unique<FakeNemo>();
        // Must follow the fakes' creation, because seedCouriers writes their ports into the
        // accounts.
        s->resetDocuments();
        seedCouriers();
        s->dialogs.clear();
    }

    void cleanup()
    {
        // A form left open by a failed comparison would otherwise still be visible in the next
        // test and break its isVisible checks.
        for (Form *form : {static_cast<Form *>(wAwbFanCourierTrimite), static_cast<Form *>(wAwbDpdTrimite),
                           static_cast<Form *>(wAwbSamedayTrimite), static_cast<Form *>(wAwbNemoTrimite)})
            if (form->isVisible())
                form->reject();
        // The filter is cleared only when the list's dataset is open, so a test that never
        // searched is left alone.
        if (dmAWB->dsDocFaraAwb.isActive())
            s->clearFilter();
    }

    void issueWithEachCourier_data()
    {
        QTest::addColumn<QString>("firma");
        for (const char *firma : {"Fan Courier", "DPD", "SameDay", "NemoExpres"})
            QTest::newRow(firma) << QString::fromLatin1(firma);
    }

    // Three ticked documents of one partner, under a filter: the totals go to the form, the
    // courier issues the AWB, it is recorded for each of them, and the list is read again
    // with the filter still in force, without them and without ticks.
    void issueWithEachCourier()
    {
        QFETCH(QString, firma);
        const Courier c = courier(firma);
        addDocuments();
        search();
        s->filterPartner(QStringLiteral("Alfa"));
        QCOMPARE(s->shownNumbers(), (QStringList{"A1", "A2", "A3"}));
        // A fourth Alfa document, added after the search, shows only after the issue's refresh.
        s->addDoc(m_day, QStringLiteral("FactCI"), QStringLiteral("A4"), QStringLiteral("Alfa SRL"));
        // Ticked out of list order; the key array below must still follow the list: A1, A2, A3.
        s->toggle(QStringLiteral("A3"));
        s->toggle(QStringLiteral("A1"));
        s->toggle(QStringLiteral("A2"));

        s->click(c.issueButton);
        QCOMPARE(s->dialogs.errors, QStringList());
        QVERIFY(c.form->isVisible());
        const QString keys = QLatin1Char('[') + key(m_day, "AVZ_C", "A1") + QLatin1Char(',') + key(m_day, "AVZ_C", "A2") +
                             QLatin1Char(',') + key(m_day, "FactCI", "A3") + QLatin1Char(']');
        qInfo().noquote() << firma << "key array sent:" << sentKeys();
        QCOMPARE(sentKeys(), keys);
        const HandOver handOver = received(firma);
        QCOMPARE(handOver.documente, keys);
        // Worked: A1 and A3 hold one position each and A2 two, so 4 x 2 x 1.5 = 12 kg and 4 x 2 x
        // 10 x 1.19 = 95.2.
        QCOMPARE(handOver.greutate, 12.0);   // four positions of 2 x 1.5 kg
        QCOMPARE(handOver.ramburs, 95.2);    // four positions of 2 x 10 + 19%
        if (firma == QLatin1String("Fan Courier")) {
            QVERIFY(wAwbFanCourierTrimite->paramMultiDoc);
            // With several documents, the FanCourier form takes the date, type and number of the
            // last key, A3 (a FactCI), while the sequence and base-number fields stay empty.
            QCOMPARE(wAwbFanCourierTrimite->paramDataDoc, m_day);
            QCOMPARE(wAwbFanCourierTrimite->paramTipDoc, QStringLiteral("FactCI"));
            QCOMPARE(wAwbFanCourierTrimite->paramNrDoc, QStringLiteral("A3"));
            QCOMPARE(wAwbFanCourierTrimite->paramDenScurtaAgg, QStringLiteral("Surub"));
            QVERIFY(wAwbFanCourierTrimite->paramSecvente.isEmpty());
            QVERIFY(wAwbFanCourierTrimite->paramNrDocBaza.isEmpty());
        }

        complete(c);
        QTest::mouseClick(findControl<QPushButton>(c.form, c.sendButton), Qt::LeftButton);
        QCOMPARE(s->dialogs.errors, QStringList());
        QVERIFY(!c.form->isVisible());
        // One AWB number on three register rows, one for each document.
        QCOMPARE(registerRows(firma), (QStringList{c.awb + "|AVZ_C A1", c.awb + "|AVZ_C A2", c.awb + "|FactCI A3"}));

        // The refresh after sending drops the three issued documents and shows A4, which was added
        // after the search.
        QCOMPARE(s->shownNumbers(), QStringList{"A4"});
        QVERIFY(s->tickedNumbers().isEmpty());
        QCOMPARE(findControl<QLabel>(wAwbMultiDoc, "LabelFilterF")->text(), QStringLiteral("partener like 'Alfa%'"));
        QVERIFY(dmAWB->dsDocFaraAwb.filtered());
        // The refresh must keep the grid bound to the same model and keep its column width rather
        // than rebuild the view.
        QCOMPARE(s->grid()->model(), wAwbMultiDoc->LinkGridToDataSourceBindSourceDB1->model());
        QCOMPARE(s->grid()->columnWidth(1), 200);
    }

    // The key array holds the ticked rows that the list shows, in its order, whatever the
    // order of ticking; texts are escaped as JSON wants, diacritics stay, the date is ISO
    // under a day-first locale. A form closed without sending changes nothing, and the same
    // selection then goes with another courier onto one AWB.
    void keyArrayAndASecondCourier()
    {
        // Holds the two characters whose escaping is checked; the expected JSON carries them as \/
        // and \".
        const QString slashQuote = QStringLiteral("K/1\"x");
        const QString diacritic = QStringLiteral("Ș-Ă2");
        // Dated a day before the others, so the search starts three days back to include it; it is
        // listed first.
        s->addDoc(m_day.addDays(-1), QStringLiteral("FactCI"), diacritic, QStringLiteral("Alfa SRL"));
        s->addDoc(m_day, QStringLiteral("AVZ_C"), slashQuote, QStringLiteral("Alfa SRL"));
        s->addDoc(m_day, QStringLiteral("AVZ_C"), QStringLiteral("A9"), QStringLiteral("Alfa SRL"));
        s->addDoc(m_day, QStringLiteral("AVZ_C"), QStringLiteral("B1"), QStringLiteral("Beta SRL"));
        s->setStartDate(m_day.addDays(-3));
        s->click(QStringLiteral("ButtonCauta"));
        QCOMPARE(s->shownNumbers(), (QStringList{diacritic, "A9", slashQuote, "B1"}));
        QCOMPARE(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("dd.MM.yyyy"));
        for (const QString &nr : {QStringLiteral("B1"), slashQuote, diacritic})
            s->toggle(nr);
        // The filter hides B1 while its tick remains; tickedNumbers reports only ticked rows the
        // list shows.
        s->filterPartner(QStringLiteral("Alfa"));
        QCOMPARE(s->tickedNumbers(), (QStringList{diacritic, slashQuote}));

        const QString expected = QStringLiteral("[{\"dataDoc\":\"%1\",\"tipDoc\":\"FactCI\",\"nrDoc\":\"Ș-Ă2\"},"
                                                "{\"dataDoc\":\"%2\",\"tipDoc\":\"AVZ_C\",\"nrDoc\":\"K\\/1\\\"x\"}]")
                                     .arg(m_day.addDays(-1).toString(Qt::ISODate), m_day.toString(Qt::ISODate));
        s->click(QStringLiteral("ButtonGenAwbDPD"));
        QVERIFY(wAwbDpdTrimite->isVisible());
        qInfo().noquote() << "key array sent:" << sentKeys();
        QCOMPARE(sentKeys(), expected);
        QCOMPARE(wAwbDpdTrimite->paramDocumente, expected);
        // Closing without sending must leave the list, its ticks and the DPD fake untouched, so
        // the same selection can go to another courier.
        wAwbDpdTrimite->close();
        QCOMPARE(m_dpd->requestCount(), 0);
        QCOMPARE(s->shownNumbers(), (QStringList{diacritic, "A9", slashQuote}));
        QCOMPARE(s->tickedNumbers(), (QStringList{diacritic, slashQuote}));

        s->click(QStringLiteral("ButtonGenAwbNEMO"));
        QCOMPARE(wAwbNemoTrimite->paramDocumente, expected);
        // Nemo's form needs nothing beyond the prefill, so complete() is skipped.
        QTest::mouseClick(findControl<QPushButton>(wAwbNemoTrimite, "ButtonScrieAwb"), Qt::LeftButton);
        QCOMPARE(s->dialogs.errors, QStringList());
        // Sorted by nr_doc, so the slash-quote number comes before the diacritic one, both under
        // the same AWB.
        QCOMPARE(registerRows(QStringLiteral("NemoExpres")),
                 (QStringList{"5001234567|AVZ_C " + slashQuote, "5001234567|FactCI " + diacritic}));
        QCOMPARE(s->shownNumbers(), QStringList{"A9"});

        // The hidden row kept its tick until this reading of the list, which clears it.
        s->clearFilter();
        QCOMPARE(s->shownNumbers(), (QStringList{"A9", "B1"}));
        QVERIFY(s->tickedNumbers().isEmpty());
    }

    void noTickedDocument_data()
    {
        // Reuses the four courier rows of issueWithEachCourier.
        issueWithEachCourier_data();
    }

    // No row ticked: "[]" goes to the database and the form opens, but it refuses to write an
    // AWB for no document and never asks the courier.
    void noTickedDocument()
    {
        QFETCH(QString, firma);
        const Courier c = courier(firma);
        addDocuments();
        search();
        // A marker showing whether an empty selection overwrites the FanCourier form's number
        // field.
        wAwbFanCourierTrimite->paramNrDoc = QStringLiteral("PREV");
        s->click(c.issueButton);
        QVERIFY(c.form->isVisible());
        QCOMPARE(sentKeys(), QStringLiteral("[]"));
        QCOMPARE(received(firma).documente, QStringLiteral("[]"));
        QCOMPARE(received(firma).greutate, 0.0);
        // With no key to take them from, the FanCourier single-document fields keep their previous
        // value, whichever courier was pressed.
        QCOMPARE(wAwbFanCourierTrimite->paramNrDoc, QStringLiteral("PREV"));

        complete(c);
        QTest::mouseClick(findControl<QPushButton>(c.form, c.sendButton), Qt::LeftButton);
        // The form itself refuses the empty key array before any request is made, and it stays
        // open.
        QCOMPARE(s->dialogs.errors, QStringList{"Nu exista niciun document pentru expeditie: AWB-ul nu se poate emite."});
        QVERIFY(c.form->isVisible());
        QCOMPARE(requestsAtCouriers(), 0);
        c.form->close();
        // Nothing reached the register, and the list shows what it showed before the issue.
        QCOMPARE(s->db().execCompany(QStringLiteral("SELECT count(*) FROM awb")), QStringList{"0"});
        QCOMPARE(s->shownNumbers(), (QStringList{"A1", "A2", "A3", "B1", "B2"}));
    }

    // A total the database returns empty, or a failing totals function, stops the issue
    // before any form shows; the list and its ticks stay.
    void failedTotalsStopTheIssue()
    {
        // Replaces the totals function with one that returns a weight but a NULL cash total. The
        // real function is kept under another name and restored at the end.
        s->db().execCompany(QStringLiteral(
            "ALTER FUNCTION o_awb_multi_doc_get_info_curier(text) RENAME TO o_awb_info_saved;"
            "CREATE FUNCTION o_awb_multi_doc_get_info_curier(pjson text, OUT pgreutatetotala double precision, "
            "OUT pvalramburs double precision, OUT pdenscurtaagg text, OUT pmodlivraremarfa text) "
            "LANGUAGE sql AS $$ SELECT 1.5::double precision, NULL::double precision, 'x'::text, NULL::text $$;"));
        addDocuments();
        search();
        s->toggle(QStringLiteral("A2"));
        for (const char *firma : {"Fan Courier", "DPD", "SameDay", "NemoExpres"}) {
            s->dialogs.clear();
            s->click(courier(firma).issueButton);
            // Exactly one error for each courier, naming the empty cash field, and no form opens.
            QCOMPARE(s->dialogs.errors.size(), 1);
            QVERIFY2(s->dialogs.errors.first().contains(QStringLiteral("pValRamburs"), Qt::CaseInsensitive),
                     qPrintable(s->dialogs.errors.first()));
            QVERIFY(!courier(firma).form->isVisible());
        }
        // The failed issues leave the tick in place.
        QCOMPARE(s->tickedNumbers(), QStringList{"A2"});

        // With no function of that name, the database's own error is shown, and it names the
        // function.
        s->db().execCompany(QStringLiteral("DROP FUNCTION o_awb_multi_doc_get_info_curier(text);"));
        s->dialogs.clear();
        s->click(QStringLiteral("ButtonGenAwbDPD"));
        QCOMPARE(s->dialogs.errors.size(), 1);
        QVERIFY2(s->dialogs.errors.first().contains(QStringLiteral("o_awb_multi_doc_get_info_curier")),
                 qPrintable(s->dialogs.errors.first()));
        QVERIFY(!wAwbDpdTrimite->isVisible());
        QCOMPARE(s->shownNumbers(), (QStringList{"A1", "A2", "A3", "B1", "B2"}));
        QCOMPARE(s->tickedNumbers(), QStringList{"A2"});
        // Renaming back restores the real function for later tests; it works only because the DROP
        // above freed the name.
        s->db().execCompany(QStringLiteral("ALTER FUNCTION o_awb_info_saved(text) RENAME TO o_awb_multi_doc_get_info_curier;"));
    }
};

QTEST_MAIN(MultiDocIssueTest)
#include "tst_multidocissue.moc"
