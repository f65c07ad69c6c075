#include <QAbstractButton>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "app/ApplicationInstances.h"
#include "app/startup.h"
#include "awb/u_dmAWB.h"
#include "awb/u_fmxProcAWB.h"
#include "common/u_mFilterDs.h"
#include "documents/u_wAwbUnDoc.h"
#include "shipment/u_wAwbDpdTrimite.h"
#include "shipment/u_wAwbFanCourierTrimite.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "shipment/u_wAwbSamedayTrimite.h"
#include "shipment/u_wAwbTrimite.h"
#include "login/u_dmCon.h"
#include "platform/core/DeploymentSettings.h"
#include "tests/documents/GridRows.h"
#include "tests/support/RecordingOpener.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFixture.h"
#include "tests/support/TestHome.h"
#include "tools/courier-sandbox/SandboxServer.h"

// The demo as an operator meets it: the demo company's data and the courier sandbox that
// knows the demo's AWBs, through the single-document list.
class DemoWalkTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabases> db;
    std::unique_ptr<SandboxServer> sandbox;
    std::unique_ptr<TestHome> home;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<RecordingOpener> opener;

    QStringList column(const char *grid, const char *member) const
    {
        return gridColumn(wAwbUnDoc->findChild<QTableView *>(QString::fromLatin1(grid)), QString::fromLatin1(member));
    }

    bool select(const char *grid, const char *member, const QString &value)
    {
        return selectGridRow(wAwbUnDoc->findChild<QTableView *>(QString::fromLatin1(grid)), QString::fromLatin1(member), value);
    }

    void click(const char *button) { wAwbUnDoc->findChild<QAbstractButton *>(QString::fromLatin1(button))->click(); }

    void searchFromYesterday()
    {
        wAwbUnDoc->findChild<QDateEdit *>(QStringLiteral("DateEditDataIncep"))->setDate(QDate::currentDate().addDays(-1));
        click("Button1");
    }

    // The shipment form that an issue button of the list opens, with its send button.
    static QPair<QWidget *, const char *> formOf(const QString &button)
    {
        if (button == u"ButtonEmiteAWB")
            return {wAwbFanCourierTrimite, "ButtonScrieAWB"};
        if (button == u"ButtonEmiteAwbDpd")
            return {wAwbDpdTrimite, "ButtonTrimiteAwb"};
        if (button == u"ButtonEmiteAwbSameDay")
            return {wAwbSamedayTrimite, "ButtonScrieAwb"};
        return {wAwbNemoTrimite, "ButtonScrieAwb"};
    }

    // Opens the courier's form for the current document, through the position picker for FanCourier.
    QWidget *openForm(const QString &button)
    {
        wAwbUnDoc->findChild<QAbstractButton *>(button)->click();
        if (button == u"ButtonEmiteAWB" && wAwbTrimite->isVisible())
            wAwbTrimite->findChild<QAbstractButton *>(QStringLiteral("Button1"))->click();
        return formOf(button).first->isVisible() ? formOf(button).first : nullptr;
    }

    static void typeInto(QWidget *form, const QString &edit, const QString &text)
    {
        auto *line = form->findChild<QLineEdit *>(edit);
        line->setFocus();
        line->setText(text);
        emit line->editingFinished();
    }

    // Narrows the form's locality list by the typed text, selects the locality as the list
    // shows it and presses "Select"; the filter is emptied again, as the DPD form would keep
    // it for its next shipment.
    static bool pickLocality(QWidget *form, const QString &filter, const QString &locality)
    {
        const bool dpd = form == wAwbDpdTrimite;
        typeInto(form, QStringLiteral("EditFilterLocalit"), filter);
        auto *localities = form->findChild<QTableView *>(QString::fromLatin1(dpd ? "Grid1" : "Grid3"));
        if (!selectGridRow(localities, QString::fromLatin1(dpd ? "name_localit_calc" : "localitate_calc"), locality))
            return false;
        form->findChild<QAbstractButton *>(QString::fromLatin1(dpd ? "ButtonSelect" : "ButtonLocalitSelect"))->click();
        typeInto(form, QStringLiteral("EditFilterLocalit"), QString());
        return form->findChild<QLineEdit *>(QStringLiteral("EditLocalitate"))->text() == locality;
    }

private slots:
    void initTestCase()
    {
        pinTestLocale();
        db = std::make_unique<TestDatabases>();
        db->install();
        home = std::make_unique<TestHome>();
        dialogs = std::make_unique<ScriptedDialogs>();
        opener = std::make_unique<RecordingOpener>();
        db->loadDemo();

        const TestCertificates &certs = TestCertificates::instance();
        sandbox = std::make_unique<SandboxServer>();
        QVERIFY(sandbox->state().knowFromFile(QStringLiteral(WZUBAWB_SOURCE_DIR "/sql/company/demo/awbs-known.json")));
        QVERIFY2(sandbox->startHttps(certs.certFile(), certs.keyFile()), qPrintable(sandbox->errorString()));
        const QString host = QStringLiteral("127.0.0.1:%1").arg(sandbox->httpsPort());
        db->execCompany(QStringLiteral("UPDATE firma_servicii_web SET adresa_ip = replace(adresa_ip, '127.0.0.1:8443', '%1')")
                            .arg(host));
        DeploymentSettings settings = db->settings();
        settings.caBundle = certs.caFile();
        settings.fanCourierBase = QStringLiteral("https://") + host + QStringLiteral("/fancourier");
        DeploymentSettings::setCurrent(settings);

        createApplicationInstances();
        db->connectCompany(dmCon->conZub);
    }
    // A step that failed half-way leaves no window open for the next one.
    void cleanup()
    {
        for (QDialog *window : {static_cast<QDialog *>(wAwbTrimite), static_cast<QDialog *>(wAwbFanCourierTrimite),
                                static_cast<QDialog *>(wAwbDpdTrimite), static_cast<QDialog *>(wAwbSamedayTrimite),
                                static_cast<QDialog *>(wAwbNemoTrimite)})
            if (window && window->isVisible())
                window->reject();
    }
    void cleanupTestCase()
    {
        ApplicationInstances::destroyAll();
        sandbox.reset();
        db.reset();
    }

    // Opened on any day, the list shows the demo's documents of yesterday and today.
    void listShowsDocumentsFromYesterday()
    {
        wAwbUnDoc->show();
        QCOMPARE(wAwbUnDoc->findChild<QDateEdit *>(QStringLiteral("DateEditDataIncep"))->date(),
                 QDate::currentDate().addDays(-1));
        click("Button1");
        QCOMPARE(column("Grid1", "nr_doc"), QStringList({"AV-1009", "FC-2009", "AV-1008", "FC-2008"}));
        wAwbUnDoc->hide();
    }

    // The README's walk: AV-1009 sent with DPD through the sandbox.
    void issueWithDpdAtTheSandbox()
    {
        dialogs->clear();
        wAwbUnDoc->findChild<QDateEdit *>(QStringLiteral("DateEditDataIncep"))->setDate(QDate::currentDate().addDays(-1));
        click("Button1");
        QVERIFY(select("Grid1", "nr_doc", QStringLiteral("AV-1009")));
        click("ButtonEmiteAwbDpd");
        QVERIFY(wAwbDpdTrimite->isVisible());
        wAwbDpdTrimite->findChild<QAbstractButton *>(QStringLiteral("ButtonTrimiteAwb"))->click();
        QCOMPARE(dialogs->errors, QStringList());
        QVERIFY(!wAwbDpdTrimite->isVisible());
        QCOMPARE(column("Grid2", "awb"), QStringList{"80900000001"});
        click("ButtonPrintAwbPDF");
        QCOMPARE(dialogs->errors, QStringList());
    }

    // A document's goods travel under one AWB: while AV-1009 holds its DPD AWB, FanCourier
    // finds no position left and the other couriers get a weight of zero, which they refuse.
    void goodsTravelUnderOneAwb_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("refusal"); // the start of the failure shown
        QTest::newRow("FAN") << "ButtonEmiteAWB" << "Nu ati selectat nici un articol stocabil sau nu aveti articole de selectat.";
        QTest::newRow("DPD") << "ButtonEmiteAwbDpd" << "Eroare de la DPD= {\"error\":{\"message\":\"Invalid total weight\"";
        QTest::newRow("SMD") << "ButtonEmiteAwbSameDay" << "Greutatea trebuie sa fie mai mare de 0.00";
        QTest::newRow("NEMO") << "ButtonEmiteAwbNemo" << "NemoExpres nu a trimis numarul AWB-ului. Raspunsul curierului: "
                                                       "{\"status\":\"failed\",\"message\":\"Campul weight";
    }
    void goodsTravelUnderOneAwb()
    {
        QFETCH(QString, button);
        QFETCH(QString, refusal);
        dialogs->clear();
        searchFromYesterday();
        QVERIFY(select("Grid1", "nr_doc", QStringLiteral("AV-1009")));
        QCOMPARE(column("Grid2", "awb"), QStringList{"80900000001"});
        if (QWidget *form = openForm(button)) {
            if (form == wAwbSamedayTrimite)
                QVERIFY(pickLocality(form, QStringLiteral("Sector"), QStringLiteral("Sector 2")));
            form->findChild<QAbstractButton *>(QString::fromLatin1(formOf(button).second))->click();
            QVERIFY(form->isVisible());
        }
        QCOMPARE(dialogs->errors.size(), 1);
        QVERIFY2(dialogs->errors.first().startsWith(refusal), qPrintable(dialogs->errors.first()));
        QCOMPARE(column("Grid2", "awb"), QStringList{"80900000001"});
    }

    // "Delete AWB": "No" keeps the AWB; "Yes" cancels it at the courier and frees the goods.
    void cancelWithDeleteAwb()
    {
        dialogs->clear();
        searchFromYesterday();
        QVERIFY(select("Grid1", "nr_doc", QStringLiteral("AV-1009")));
        QVERIFY(select("Grid2", "awb", QStringLiteral("80900000001")));
        dialogs->answers << false;
        click("ButtonDeleteAwb");
        QCOMPARE(dialogs->messages, QStringList{"Stergere anulata."});
        QCOMPARE(column("Grid2", "awb"), QStringList{"80900000001"});
        dialogs->answers << true;
        click("ButtonDeleteAwb");
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'|')));
        QCOMPARE(column("Grid2", "awb"), QStringList());
        QVERIFY(sandbox->state().find(QStringLiteral("DPD"), QStringLiteral("80900000001"))->cancelled);
    }

    // The README's walk for every courier on the documents of yesterday and today: DPD and
    // SameDay want the locality picked where their lists name it otherwise or more than once
    // (three "Izvoru" in Arges, Bucharest by sector at SameDay); FanCourier and NemoExpres take
    // it as the document gives it. Each new AWB prints and is cancelled again.
    void readmeIssueWalk_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("nrDoc");
        QTest::addColumn<QString>("showMessage"); // what the form says as it opens
        QTest::addColumn<QString>("filter");      // typed into the locality filter before the pick
        QTest::addColumn<QString>("pick");        // the locality selected ("Select"); empty: none
        const QString twice = QStringLiteral("Localitatea apare de mai multe ori in judet. Selectati localitatea dorita");
        QTest::newRow("FAN AV-1009") << "ButtonEmiteAWB" << "AV-1009" << QString() << QString() << QString();
        QTest::newRow("FAN FC-2009") << "ButtonEmiteAWB" << "FC-2009" << QString() << QString() << QString();
        QTest::newRow("DPD AV-1009") << "ButtonEmiteAwbDpd" << "AV-1009" << QString() << QString() << QString();
        QTest::newRow("DPD FC-2009") << "ButtonEmiteAwbDpd" << "FC-2009" << twice << "Izvoru" << "Izvoru (Recea)";
        QTest::newRow("SMD AV-1009") << "ButtonEmiteAwbSameDay" << "AV-1009" << QString() << "Sector" << "Sector 2";
        QTest::newRow("SMD FC-2009") << "ButtonEmiteAwbSameDay" << "FC-2009" << QString() << "Izvoru" << "Izvoru (Recea)";
        QTest::newRow("NEMO AV-1009") << "ButtonEmiteAwbNemo" << "AV-1009" << QString() << QString() << QString();
        QTest::newRow("NEMO FC-2009") << "ButtonEmiteAwbNemo" << "FC-2009" << QString() << QString() << QString();
    }
    void readmeIssueWalk()
    {
        QFETCH(QString, button);
        QFETCH(QString, nrDoc);
        QFETCH(QString, showMessage);
        QFETCH(QString, filter);
        QFETCH(QString, pick);
        dialogs->clear();
        opener->opened.clear();
        searchFromYesterday();
        QVERIFY(select("Grid1", "nr_doc", nrDoc));
        const QStringList before = column("Grid2", "awb");
        QWidget *form = openForm(button);
        QVERIFY2(form, qPrintable(dialogs->errors.join(u'|')));
        QCOMPARE(dialogs->messages.join(u'|'), showMessage);
        const char *send = formOf(button).second;
        if (!pick.isEmpty()) {
            // Not sent as the document gives the locality.
            form->findChild<QAbstractButton *>(QString::fromLatin1(send))->click();
            QCOMPARE(dialogs->errors.size(), 1);
            QVERIFY(form->isVisible());
            QVERIFY(pickLocality(form, filter, pick));
            dialogs->clear();
        }
        form->findChild<QAbstractButton *>(QString::fromLatin1(send))->click();
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'|')));
        QVERIFY(!form->isVisible());
        QStringList added = column("Grid2", "awb");
        for (const QString &awb : before)
            added.removeOne(awb);
        QCOMPARE(added.size(), 1);
        const QString awb = added.first();
        if (form == wAwbNemoTrimite)
            QCOMPARE(dialogs->messages, QStringList{QStringLiteral("S-a generat awb-ul nr. ") + awb});

        QVERIFY(select("Grid2", "awb", awb));
        click("ButtonPrintAwbPDF");
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'|')));
        QCOMPARE(opener->opened.size(), 1);
        dialogs->answers << true;
        click("ButtonDeleteAwb");
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'|')));
        QVERIFY(!column("Grid2", "awb").contains(awb));
        QVERIFY(sandbox->state().find(awb.startsWith(u'8')   ? QStringLiteral("DPD")
                                      : awb.startsWith(u'1') ? QStringLiteral("SameDay")
                                      : awb.startsWith(u'5') ? QStringLiteral("NemoExpres")
                                                             : QStringLiteral("FanCourier"),
                                      awb)
                    ->cancelled);
    }

    // FC-2008 is an invoice made from delivery note AV-1007: no courier issues it from this list.
    void invoiceFromDeliveryNoteIsRefused()
    {
        for (const char *button : {"ButtonEmiteAWB", "ButtonEmiteAwbDpd", "ButtonEmiteAwbSameDay", "ButtonEmiteAwbNemo"}) {
            dialogs->clear();
            searchFromYesterday();
            QVERIFY(select("Grid1", "nr_doc", QStringLiteral("FC-2008")));
            QVERIFY(!openForm(QString::fromLatin1(button)));
            QCOMPARE(dialogs->errors, QStringList{"Nu se admite AWB! Factura este generata din AVZ_C (tip_doc_initial)"});
        }
    }

    // A parcel count or weight that the courier refuses reaches the operator as the form's
    // failure message; the form stays open and nothing is recorded. SameDay's form refuses a
    // weight of zero itself, before any request.
    void courierRefusalsOfCountAndWeight_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // the failure shown, or its start and the courier's words
        QTest::newRow("FAN parcels") << "ButtonEmiteAWB" << "EditNrColete" << "doi"
                                     << "Mesaj FanCourier (scriereAWB): numar de colete invalid";
        QTest::newRow("FAN weight") << "ButtonEmiteAWB" << "EditGreutateTotala" << ""
                                    << "Mesaj FanCourier (scriereAWB): greutate invalida";
        QTest::newRow("DPD parcels") << "ButtonEmiteAwbDpd" << "EditNrColete" << "doi"
                                     << "Eroare de la DPD= {\"error\":{\"message\":\"Invalid parcels count\"";
        QTest::newRow("DPD weight") << "ButtonEmiteAwbDpd" << "EditGrTotala" << "0"
                                    << "Eroare de la DPD= {\"error\":{\"message\":\"Invalid total weight\"";
        QTest::newRow("NEMO weight") << "ButtonEmiteAwbNemo" << "NumberBoxGrTotala" << "0"
                                     << "NemoExpres nu a trimis numarul AWB-ului. Raspunsul curierului: "
                                        "{\"status\":\"failed\",\"message\":\"Campul weight trebuie sa fie un numar mai mare de 0.\"}";
        QTest::newRow("SMD weight") << "ButtonEmiteAwbSameDay" << "NumberBoxGrTotala" << "0"
                                    << "Greutatea trebuie sa fie mai mare de 0.00";
    }
    void courierRefusalsOfCountAndWeight()
    {
        QFETCH(QString, button);
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        dialogs->clear();
        searchFromYesterday();
        QVERIFY(select("Grid1", "nr_doc", QStringLiteral("AV-1009")));
        const QStringList before = db->execCompany(QStringLiteral("SELECT awb FROM awb ORDER BY awb"));
        QWidget *form = openForm(button);
        QVERIFY2(form, qPrintable(dialogs->errors.join(u'|')));
        if (form == wAwbSamedayTrimite)
            QVERIFY(pickLocality(form, QStringLiteral("Sector"), QStringLiteral("Sector 2")));
        typeInto(form, edit, typed);
        dialogs->clear();
        form->findChild<QAbstractButton *>(QString::fromLatin1(formOf(button).second))->click();
        QCOMPARE(dialogs->errors.size(), 1);
        QVERIFY2(dialogs->errors.first().startsWith(message), qPrintable(dialogs->errors.first()));
        QVERIFY(form->isVisible());
        QCOMPARE(db->execCompany(QStringLiteral("SELECT awb FROM awb ORDER BY awb")), before);
        static_cast<QDialog *>(form)->reject();
    }

    // "Get Status" on the demo's AWBs goes on from the status the register holds, never back.
    void statusGoesOnFromTheRecordedOne_data()
    {
        QTest::addColumn<QString>("nrDoc");
        QTest::addColumn<QString>("awb");
        QTest::addColumn<QStringList>("statuses"); // in the list before, then after each ask
        QTest::newRow("NemoExpres") << "FC-2007" << "5001234567" << QStringList{"in_curs", "in_curs", "livrat", "livrat"};
        QTest::newRow("SameDay") << "FC-2001" << "1SDY241067423" << QStringList{"Livrat", "Livrat"};
    }
    void statusGoesOnFromTheRecordedOne()
    {
        QFETCH(QString, nrDoc);
        QFETCH(QString, awb);
        QFETCH(QStringList, statuses);
        dialogs->clear();
        wAwbUnDoc->findChild<QDateEdit *>(QStringLiteral("DateEditDataIncep"))->setDate(QDate::currentDate().addDays(-30));
        click("Button1");
        QVERIFY(select("Grid1", "nr_doc", nrDoc));
        QVERIFY(select("Grid2", "awb", awb));
        QCOMPARE(column("Grid2", "status"), QStringList{statuses.takeFirst()});
        for (const QString &status : statuses) {
            click("ButtonAwbGetStatus");
            QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'|')));
            QCOMPARE(column("Grid2", "status"), QStringList{status});
        }
    }

    // Every AWB the demo database records is known to the sandbox: its label prints, its
    // status answers and it cancels.
    void demoAwbsLiveAtTheSandbox_data()
    {
        QTest::addColumn<QString>("nrDoc");
        QTest::addColumn<QString>("awb");
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("status");
        QTest::newRow("FanCourier") << "AV-1001" << "2004900850011" << true << true;
        QTest::newRow("SameDay") << "FC-2001" << "1SDY241067423" << true << true;
        QTest::newRow("DPD") << "AV-1005" << "80912345678" << false << false;
        QTest::newRow("NemoExpres") << "FC-2007" << "5001234567" << true << true;
    }
    void demoAwbsLiveAtTheSandbox()
    {
        QFETCH(QString, nrDoc);
        QFETCH(QString, awb);
        QFETCH(bool, html);
        QFETCH(bool, status);
        dialogs->clear();
        opener->opened.clear();
        wAwbUnDoc->findChild<QDateEdit *>(QStringLiteral("DateEditDataIncep"))->setDate(QDate::currentDate().addDays(-30));
        click("Button1");
        QVERIFY(select("Grid1", "nr_doc", nrDoc));
        QVERIFY(select("Grid2", "awb", awb));
        click("ButtonPrintAwbPDF");
        if (html)
            click("ButtonPrintAwbHTML");
        if (status)
            click("ButtonAwbGetStatus");
        QCOMPARE(dialogs->errors, QStringList());
        QCOMPARE(opener->opened.size(), html ? 2 : 1);
        QFile label(opener->opened.first());
        QVERIFY(label.open(QIODevice::ReadOnly));
        QVERIFY(label.readAll().startsWith("%PDF"));
        dialogs->answers << true;
        click("ButtonDeleteAwb");
        QCOMPARE(dialogs->errors, QStringList());
        QVERIFY2(!db->execCompany(QStringLiteral("SELECT awb FROM awb")).contains(awb), qPrintable(dialogs->messages.join(u'|')));
    }

    // A later start moves the demo's dates by the days passed, keys and AWBs along.
    void datesFollowTheDayOfEachStart()
    {
        const auto ages = [this] {
            return db->execCompany(QStringLiteral(
                       "SELECT string_agg(tip_doc || nr_doc || ':' || (current_date - data_doc), ',' ORDER BY nr_doc) FROM doc "
                       "UNION ALL SELECT string_agg(awb || ':' || (current_date - data_awb) || ':' || tip_doc || nr_doc, ',' "
                       "ORDER BY awb) FROM awb "
                       "UNION ALL SELECT string_agg(nr_doc || ':' || (current_date - data_doc_sursa), ',' ORDER BY nr_doc) "
                       "FROM doc_creare"));
        };
        QFile file(QStringLiteral(WZUBAWB_SOURCE_DIR "/scripts/demo-dates.sql"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString script = QString::fromUtf8(file.readAll());
        const QStringList before = ages();

        // Aligned with a day five days ahead: every date is now five days further back.
        db->execCompany(QStringLiteral("UPDATE demo_ziua SET ziua = current_date + 5"));
        db->execCompany(script);
        QVERIFY(ages() != before);
        QCOMPARE(db->execCompany(QStringLiteral("SELECT ziua = current_date FROM demo_ziua")).first(), QStringLiteral("t"));
        // Started again five days later: the documents have their age again.
        db->execCompany(QStringLiteral("UPDATE demo_ziua SET ziua = current_date - 5"));
        db->execCompany(script);
        QCOMPARE(ages(), before);
        db->execCompany(script);  // the same day again: nothing moves
        QCOMPARE(ages(), before);
    }
};

QTEST_MAIN(DemoWalkTest)
#include "tst_demo_walk.moc"
