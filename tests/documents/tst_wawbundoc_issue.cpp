/*
 * Walks the real program from start to finish. initTestCase builds a test home with sound files,
 * scripted dialogs, a recording opener, the demo databases and four HTTPS fake courier services.
 * It points each courier's accounts at its fake, logs in through the login window and opens the
 * single-document window from the menu tree. Each issue slot searches a demo document, opens one
 * courier's form, sends it, and then prints, queries and deletes the new AWB through
 * labelStatusAndCancellation. The later slots open forms only to check the values they were
 * handed, then close them unsent. All slots share one logged-in window and database; because every
 * issued AWB is deleted again, later slots can expect an empty Grid2.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "app/ApplicationInstances.h"
#include "app/startup.h"
#include "app/u_wZubAwbMenu.h"
#include "documents/u_wAwbUnDoc.h"
#include "login/ApplicationTitle.h"
#include "login/u_dmCon.h"
#include "login/u_mLogin.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/core/DocumentKey.h"
#include "platform/core/HomeFolder.h"
#include "platform/ui/Form.h"
#include "shipment/u_wAwbDpdTrimite.h"
#include "shipment/u_wAwbFanCourierTrimite.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "shipment/u_wAwbSamedayTrimite.h"
#include "shipment/u_wAwbTrimite.h"
#include "tests/fakes/FakeCouriers.h"
#include "tests/documents/GridRows.h"
#include "tests/shipment/SmdNemoFixture.h"
#include "tests/support/RecordingOpener.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFixture.h"
#include "tests/support/TestHome.h"

// From the login through the menu to a recorded AWB with each courier, then its label,
// status and cancellation: the program's own windows on the demo company's data, with the
// couriers' fake services on loopback.
class UnDocIssueTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> home;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<RecordingOpener> opener;
    // The databases outlive the application instances: cleanupTestCase destroys the instances
    // first and resets this pointer afterwards.
    std::unique_ptr<TestDatabases> db;
    std::unique_ptr<FakeFanCourier> fan;
    std::unique_ptr<FakeDpd> dpd;
    std::unique_ptr<FakeSameDay> sameDay;
    std::unique_ptr<FakeNemo> nemo;

    // A missing control calls qFatal, which aborts the whole test program rather than failing one
    // slot.
    template <typename T>
    static T *control(QWidget *window, const char *name)
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s in %s", name, qPrintable(window->objectName()));
        return found;
    }

    // Reads every value of one member from Grid1 or Grid2 of the global single-document window.
    QStringList column(const char *grid, const char *member) const
    {
        return gridColumn(wAwbUnDoc->findChild<QTableView *>(QString::fromLatin1(grid)), QString::fromLatin1(member));
    }

    bool select(const char *grid, const char *member, const QString &value)
    {
        return selectGridRow(wAwbUnDoc->findChild<QTableView *>(QString::fromLatin1(grid)), QString::fromLatin1(member), value);
    }

    void click(QWidget *window, const char *button) { control<QAbstractButton>(window, button)->click(); }

    void pointAccounts(const QString &courier, const FakeHttpServer &fake)
    {
        db->execCompany(QStringLiteral("UPDATE firma_servicii_web SET adresa_ip = '127.0.0.1:%1' WHERE firma = '%2'")
                            .arg(QUrl(fake.baseUrl()).port())
                            .arg(courier));
    }

    // The list searched from three days back, on the document.
    void openDocument(const QString &nrDoc)
    {
        dialogs->clear();
        // Three days back reaches AV-1007, which handOverOfThePickedPositions finds dated exactly
        // three days back; the start date is inclusive.
        control<QDateEdit>(wAwbUnDoc, "DateEditDataIncep")->setDate(QDate::currentDate().addDays(-3));
        click(wAwbUnDoc, "Button1");
        // On failure the message lists every document number Grid1 shows.
        QVERIFY2(select("Grid1", "nr_doc", nrDoc), qPrintable(column("Grid1", "nr_doc").join(u',')));
    }

    // Presses the send button of the modal form; the form must close with OK.
    void send(Form *form, const char *button)
    {
        // The screenshot is named after the form's object name, and it is taken before dialogs are
        // cleared and the send button pressed.
        QVERIFY(form->isVisible());
        saveScreenshot(form, form->objectName());
        dialogs->clear();
        click(form, button);
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
        QVERIFY(!form->isVisible());
        // Closed with mrOk, which is how a form that recorded its AWB ends.
        QCOMPARE(form->modalResult(), int(mrOk));
    }

    QString docId(const QString &nrDoc) const
    {
        // value(0) gives an empty string when no document has that number.
        return db->execCompany(QStringLiteral("SELECT doc_id FROM doc WHERE nr_doc = '%1'").arg(nrDoc)).value(0);
    }

    QString keyArray(const QString &nrDoc) const
    {
        // Date and type are fetched as one text joined by '|' and split again. The date is parsed
        // as ISO, so the key array matches the one the window builds from its row.
        const QStringList row = db->execCompany(
            QStringLiteral("SELECT data_doc || '|' || tip_doc FROM doc WHERE nr_doc = '%1'").arg(nrDoc)).value(0).split(u'|');
        return documentKeyArray({{QDate::fromString(row.value(0), Qt::ISODate), row.value(1), nrDoc}});
    }

    // The picker's tick of a row, set through its grid.
    void tick(int row, bool on)
    {
        // Only column 0 carries the tick. setData returning false fails the slot, for example when
        // the row is out of range.
        auto *grid = control<QTableView>(wAwbTrimite, "Grid1");
        QVERIFY(grid->model()->setData(grid->model()->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }

    // Label, status and cancellation of the AWB on the current row of Grid2.
    struct Afterwards
    {
        FakeHttpServer *fake;
        QString pdfFile;
        // The exact bytes the fake served, compared with the saved file byte for byte.
        QByteArray pdfBytes;
        // (The empty case is noted inline; htmlFile is the file name expected under the home
        // folder.)
        QString htmlFile;  // empty: DPD prints PDF only
        // (See inline note; compared with Grid2's status cell of this AWB.)
        QString status;    // what Grid2 shows after "Get Status" (empty: not written)
    };

    void labelStatusAndCancellation(const QString &awb, const Afterwards &expected)
    {
        // Every action below acts on the current Grid2 row, so the AWB is selected first.
        QVERIFY(select("Grid2", "awb", awb));
        dialogs->clear();
        opener->opened.clear();
        click(wAwbUnDoc, "ButtonPrintAwbPDF");
        QCOMPARE(dialogs->errors, QStringList());
        QCOMPARE(opener->opened, QStringList{homeFilePath(expected.pdfFile)});
        QFile pdf(opener->opened.first());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.readAll(), expected.pdfBytes);

        click(wAwbUnDoc, "ButtonPrintAwbHTML");
        // For DPD, the HTML print shows one message and opens nothing new, so the opened list
        // still holds only the PDF.
        if (expected.htmlFile.isEmpty()) {
            QCOMPARE(dialogs->messages.size(), 1);
            QCOMPARE(opener->opened.size(), 1);
        } else {
            QCOMPARE(opener->opened.last(), homeFilePath(expected.htmlFile));
            QVERIFY(QFile::exists(opener->opened.last()));
        }

        dialogs->clear();
        click(wAwbUnDoc, "ButtonAwbGetStatus");
        // The expected outcome is chosen by the fake's identity. DPD refuses, FanCourier answers
        // in a message, and the other two write a status into the row of this AWB.
        if (expected.fake == dpd.get()) {
            QCOMPARE(dialogs->errors, QStringList{"Get Status nu a fost implementat pentru firma de curier DPD."});
        } else if (expected.fake == fan.get()) {
            QCOMPARE(dialogs->errors, QStringList());
            QCOMPARE(dialogs->messages.size(), 1);
            QVERIFY(dialogs->messages.first().contains(QLatin1String("AWB-ul a fost inregistrat")));
        } else {
            QCOMPARE(dialogs->errors, QStringList());
            QCOMPARE(column("Grid2", "status").value(column("Grid2", "awb").indexOf(awb)), expected.status);
        }

        dialogs->clear();
        // Requests are cleared before the delete, so a count above zero proves this courier's fake
        // was asked to cancel.
        expected.fake->clearRequests();
        dialogs->answers << true;
        click(wAwbUnDoc, "ButtonDeleteAwb");
        QCOMPARE(dialogs->errors, QStringList());
        QVERIFY(expected.fake->requestCount() > 0);
        QVERIFY(!column("Grid2", "awb").contains(awb));
        // The AWB must be gone from the grid and from the database table.
        QCOMPARE(db->execCompany(QStringLiteral("SELECT count(*) FROM awb WHERE awb = '%1'").arg(awb)), QStringList{"0"});
    }

private slots:
    void initTestCase()
    {
        pinTestLocale();
        home = std::make_unique<TestHome>();
        // Each sound file holds only the three bytes ID3 and is written into the test home before
        // the application exists.
        for (const char *sound : {"beepERR.mp3", "beepOK.mp3", "beepGata.mp3"}) {
            QFile file(homeFilePath(QString::fromLatin1(sound)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("ID3");
        }
        dialogs = std::make_unique<ScriptedDialogs>();
        opener = std::make_unique<RecordingOpener>();
        db = std::make_unique<TestDatabases>();
        // The four company scripts are loaded in this order into the company database; the
        // localities script goes into the general database.
        for (const char *file : {"010_login.sql", "020_nomenclatoare.sql", "030_documente.sql", "040_awb.sql"})
            db->loadFile(db->companyDb(), QStringLiteral("sql/company/demo/") + QLatin1String(file));
        db->loadFile(db->genDb(), QStringLiteral("sql/gen/demo/010_localitati.sql"));
        // The demo's own AWBs would stand beside the new ones; this walk starts without them.
        db->execCompany(QStringLiteral("UPDATE doc_poz SET awb = NULL, firma_curier = NULL; DELETE FROM awb_colete; DELETE FROM awb"));
        // The program is known by its title; this test program's own is registered beside the demo's.
        db->execCompany(QStringLiteral("INSERT INTO aplicatie_mob (aplicatie_mob, activ) VALUES ('%1', true); "
                                       "INSERT INTO aplicatie_mob_emitent (aplicatie_mob, emitent, rol) "
                                       "VALUES ('%1', 'operator', 'expeditie')")
                            .arg(applicationTitle()));
        // Registers the company name that the login form types, pointing at this test database's
        // port and company database.
        db->execMob(QStringLiteral("INSERT INTO m_firma (nume_firma, ip, port, db_name, activ) "
                                   "VALUES ('Demo Distributie SRL', '127.0.0.1', %1, '%2', true)")
                        .arg(db->port())
                        .arg(db->companyDb()));
        // Each fake serves HTTPS. Its accounts are redirected right after it starts, while its
        // port is known.
        fan = std::make_unique<FakeFanCourier>(FakeHttpServer::Scheme::Https);
        dpd = std::make_unique<FakeDpd>(FakeHttpServer::Scheme::Https);
        sameDay = std::make_unique<FakeSameDay>(FakeHttpServer::Scheme::Https);
        nemo = std::make_unique<FakeNemo>(FakeHttpServer::Scheme::Https);
        pointAccounts(QStringLiteral("Fan Courier"), *fan);
        pointAccounts(QStringLiteral("DPD"), *dpd);
        pointAccounts(QStringLiteral("SameDay"), *sameDay);
        pointAccounts(QStringLiteral("NemoExpres"), *nemo);

        // The certificate file lets HTTPS to the fakes verify. The FanCourier base URL is set in
        // the settings as well as in the account rows.
        DeploymentSettings settings = db->settings();
        settings.caBundle = TestCertificates::instance().caFile();
        settings.fanCourierBase = fan->baseUrl();
        DeploymentSettings::setCurrent(settings);
        // Created only after the settings are current, so the instances start with them.
        createApplicationInstances();

        // The operator logs in and opens "Documente Livrabile" from the menu.
        wZubAwbMenu->show();
        click(wZubAwbMenu, "ButtonLogin");
        QVERIFY(mLogin->isVisible());
        control<QLineEdit>(mLogin, "Edit1")->setText(QStringLiteral("Demo Distributie SRL"));
        control<QLineEdit>(mLogin, "Edit2")->setText(QStringLiteral("operator"));
        control<QLineEdit>(mLogin, "Edit3")->setText(QStringLiteral("demo123"));
        click(mLogin, "Button1");
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
        QVERIFY(!mLogin->isVisible());
        auto *menu = control<QTreeWidget>(wZubAwbMenu, "TreeView1");
        // Clicks the centre of the menu item's rectangle in the viewport, as an operator would,
        // rather than calling a slot.
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualItemRect(wZubAwbMenu->TreeViewItemDocLivrabile).center());
        QVERIFY(wAwbUnDoc->isVisible());
    }

    void cleanupTestCase()
    {
        // The application instances go before the databases they were connected to.
        ApplicationInstances::destroyAll();
        db.reset();
    }

    void issueWithFanCourier()
    {
        openDocument(QStringLiteral("AV-1007"));
        click(wAwbUnDoc, "ButtonEmiteAWB");
        QVERIFY(wAwbTrimite->isVisible());
        saveScreenshot(wAwbTrimite, QStringLiteral("wAwbTrimite"));
        click(wAwbTrimite, "Button1");
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
        // Both positions of AV-1007 are ticked by default, so both sequences are handed to the
        // form.
        QCOMPARE(wAwbFanCourierTrimite->paramSecvente, QStringLiteral("1, 2"));
        send(wAwbFanCourierTrimite, "ButtonScrieAWB");
        QCOMPARE(column("Grid2", "awb"), QStringList{"2004900850011"});
        // The import went with the form's account; the label goes with the row's.
        QCOMPARE(fan->requests().first().field(QStringLiteral("client_id")), QStringLiteral("7032158"));
        labelStatusAndCancellation(QStringLiteral("2004900850011"),
                                   {fan.get(), "awb.pdf", fakePdf("FanCourier"), "awb.html", QString()});
        QCOMPARE(fan->requests().last().field(QStringLiteral("client_id")), QStringLiteral("7032158"));
    }

    void issueWithDpd()
    {
        openDocument(QStringLiteral("AV-1009"));
        click(wAwbUnDoc, "ButtonEmiteAwbDpd");
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
        send(wAwbDpdTrimite, "ButtonTrimiteAwb");
        QCOMPARE(column("Grid2", "awb"), QStringList{"80912345678"});
        saveScreenshot(wAwbUnDoc, QStringLiteral("wAwbUnDoc"));
        // Only the AWB list is read again: the document's are_awb shows the new AWB at the next search.
        auto *documents = control<QTableView>(wAwbUnDoc, "Grid1");
        // Column 8 of Grid1 holds are_awb here. The document row still reads unchecked right after
        // the DPD issue.
        const QModelIndex areAwb = documents->model()->index(documents->currentIndex().row(), 8);
        QCOMPARE(areAwb.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        labelStatusAndCancellation(QStringLiteral("80912345678"), {dpd.get(), "awb.pdf", fakePdf("DPD"), QString(), QString()});
        // The delete's last request carried the row's DPD user.
        QCOMPARE(dpd->lastRequest().field(QStringLiteral("username")), QStringLiteral("demo.dpd"));
    }

    void issueWithSameDay()
    {
        openDocument(QStringLiteral("FC-2009"));
        click(wAwbUnDoc, "ButtonEmiteAwbSameDay");
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
        // Izvoru is found three times in Arges: the operator picks the village in the list.
        control<QLineEdit>(wAwbSamedayTrimite, "EditFilterLocalit")->setText(QStringLiteral("Izvoru"));
        // The filter text alone narrows the localities grid to three rows, and the second one is
        // picked.
        auto *localities = control<QTableView>(wAwbSamedayTrimite, "Grid3");
        QCOMPARE(localities->model()->rowCount(), 3);
        localities->setCurrentIndex(localities->model()->index(1, 0));
        click(wAwbSamedayTrimite, "ButtonLocalitSelect");
        send(wAwbSamedayTrimite, "ButtonScrieAwb");
        QCOMPARE(column("Grid2", "awb"), QStringList{"1SDY241067423"});
        labelStatusAndCancellation(QStringLiteral("1SDY241067423"),
                                   {sameDay.get(), "Awb_1SDY241067423.pdf", fakePdf("SameDay 1SDY241067423"),
                                    "Awb_1SDY241067423.html", "AWB Emis"});
        // SameDay requests go with the company's account, whatever the row's.
        QCOMPARE(sameDay->requests().first().header("X-AUTH-USERNAME"), QByteArray("demo.sameday"));
    }

    void issueWithNemoExpres()
    {
        openDocument(QStringLiteral("AV-1008"));
        click(wAwbUnDoc, "ButtonEmiteAwbNemo");
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
        send(wAwbNemoTrimite, "ButtonScrieAwb");
        QCOMPARE(column("Grid2", "awb"), QStringList{"5001234567"});
        labelStatusAndCancellation(QStringLiteral("5001234567"),
                                   {nemo.get(), "Awb_5001234567.pdf", fakePdf("NemoExpres"), "Awb_5001234567.html", "livrat"});
        QCOMPARE(nemo->lastRequest().field(QStringLiteral("api_key")), QStringLiteral("nemo-demo-api-key"));
    }

    // What DPD, SameDay and NemoExpres get: the function's totals for the document's key
    // array, which the form gets too; SameDay also the base reference.
    void handOverThroughTheFunction_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("nrDoc");
        QTest::newRow("DPD") << "ButtonEmiteAwbDpd" << "AV-1008";
        QTest::newRow("SameDay, base order") << "ButtonEmiteAwbSameDay" << "AV-1008";
        QTest::newRow("SameDay, no base") << "ButtonEmiteAwbSameDay" << "AV-1009";
        QTest::newRow("NemoExpres") << "ButtonEmiteAwbNemo" << "AV-1009";
    }
    void handOverThroughTheFunction()
    {
        QFETCH(QString, button);
        QFETCH(QString, nrDoc);
        openDocument(nrDoc);
        // The AWB list is taken before the form opens, so after reject it can be shown unchanged.
        const QStringList awbs = column("Grid2", "awb");
        const QString keys = keyArray(nrDoc);
        // The totals come from the database function called with the same key array the form is
        // given. coalesce keeps the joined text from turning null when the names are missing,
        // since || with null yields null in SQL.
        const QStringList totals = db->execCompany(
            QStringLiteral("SELECT pgreutatetotala || '|' || pvalramburs || '|' || coalesce(pdenscurtaagg, '') "
                           "FROM o_awb_multi_doc_get_info_curier('%1')").arg(keys)).value(0).split(u'|');
        // The button name is converted to Latin-1 because the click helper takes a C string.
        click(wAwbUnDoc, button.toLatin1().constData());
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
        Form *form = nullptr;
        if (button == QLatin1String("ButtonEmiteAwbDpd")) {
            form = wAwbDpdTrimite;
            QCOMPARE(wAwbDpdTrimite->paramDocumente, keys);
            QCOMPARE(wAwbDpdTrimite->paramGreutateTotala, totals[0].toDouble());
            QCOMPARE(wAwbDpdTrimite->paramRamburs, totals[1].toDouble());
            QCOMPARE(wAwbDpdTrimite->paramDenScurtaAgg, totals[2]);
        } else if (button == QLatin1String("ButtonEmiteAwbSameDay")) {
            form = wAwbSamedayTrimite;
            QCOMPARE(wAwbSamedayTrimite->paramDocumente, keys);
            QCOMPARE(wAwbSamedayTrimite->paramGreutateTotala, totals[0].toDouble());
            QCOMPARE(wAwbSamedayTrimite->paramRamburs, totals[1].toDouble());
            // The expected value is the base order number or nothing, then ", C" and the document
            // id: "CMD-503, C<doc_id>" for AV-1008, ", C<doc_id>" for AV-1009.
            const QString base = nrDoc == QLatin1String("AV-1008") ? QStringLiteral("CMD-503") : QString();
            QCOMPARE(wAwbSamedayTrimite->paramNrDocBaza, base + QStringLiteral(", C") + docId(nrDoc));
        } else {
            form = wAwbNemoTrimite;
            QCOMPARE(wAwbNemoTrimite->paramDocumente, keys);
            QCOMPARE(wAwbNemoTrimite->paramGreutateTotala, totals[0].toDouble());
            QCOMPARE(wAwbNemoTrimite->paramRamburs, totals[1].toDouble());
            QCOMPARE(wAwbNemoTrimite->paramDenScurtaAgg, totals[2]);
        }
        QVERIFY(form->isVisible());
        // Closed without sending: the window stays as it was.
        form->reject();
        QCOMPARE(column("Grid2", "awb"), awbs);
    }

    void handOverOfThePickedPositions()
    {
        openDocument(QStringLiteral("AV-1007"));
        click(wAwbUnDoc, "ButtonEmiteAWB");
        QVERIFY(wAwbTrimite->isVisible());
        QCOMPARE(wAwbTrimite->paramNrDoc, QStringLiteral("AV-1007"));
        tick(0, false);  // only the discs travel: 25 x 0.08 kg, 25 x 6.80 with 21% VAT
        click(wAwbTrimite, "Button1");
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
        TwAwbFanCourierTrimite *form = wAwbFanCourierTrimite;
        QVERIFY(form->isVisible());
        // A single document: no multi-document flag and no key array; the document is passed by
        // type, number and date instead.
        QVERIFY(!form->paramMultiDoc);
        QCOMPARE(form->paramDocumente, QString());
        QCOMPARE(form->paramTipDoc, QStringLiteral("AVZ_C"));
        QCOMPARE(form->paramNrDoc, QStringLiteral("AV-1007"));
        QCOMPARE(form->paramDataDoc, QDate::currentDate().addDays(-3));
        // Unticking row 0 leaves only sequence 2.
        QCOMPARE(form->paramSecvente, QStringLiteral("2"));
        QCOMPARE(form->paramDenScurtaAgg, QStringLiteral("Disc debitare 125mm"));
        // 25 x 0.08 kg gives 2.0, and 25 x 6.80 x 1.21 gives 170 x 1.21, which is 205.7.
        QCOMPARE(form->paramGreutateTotala, 2.0);
        QCOMPARE(form->paramRamburs, 205.7);
        QCOMPARE(form->paramNrDocBaza, QStringLiteral(", C") + docId(QStringLiteral("AV-1007")));
        QCOMPARE(form->paramModLivrareMarfaDoc, QString());
        form->reject();
        // Nothing was sent, and issueWithFanCourier deleted its AWB, so this document has none.
        QCOMPARE(column("Grid2", "awb"), QStringList());
    }

    void pickerWithoutTicksOrCancelled()
    {
        openDocument(QStringLiteral("AV-1007"));
        click(wAwbUnDoc, "ButtonEmiteAWB");
        // With both rows unticked, the picker refuses and never opens the FanCourier form.
        tick(0, false);
        tick(1, false);
        click(wAwbTrimite, "Button1");
        QCOMPARE(dialogs->errors,
                 QStringList{"Nu ati selectat nici un articol stocabil sau nu aveti articole de selectat."});
        QVERIFY(!wAwbFanCourierTrimite->isVisible());

        dialogs->clear();
        click(wAwbUnDoc, "ButtonEmiteAWB");
        QVERIFY(wAwbTrimite->isVisible());
        // A rejected picker closes silently: no error and no form.
        wAwbTrimite->reject();
        QCOMPARE(dialogs->errors, QStringList());
        QVERIFY(!wAwbFanCourierTrimite->isVisible());
    }

    // Many light positions and cash-on-delivery values of half a cent: the totals are taken
    // at fixed precision (100 x 0.07 kg is 7 kg, 3 x 1.005 is 3.02).
    void fanCourierTotalsAtFixedPrecision()
    {
        // Of the 103 positions, the 100 screws weigh 0.07 each and the 3 nuts weigh nothing, at
        // 1.005 each with zero VAT. Weight is therefore 100 x 0.07 and cash on delivery is 3 x
        // 1.005.
        db->execCompany(QStringLiteral(
            "INSERT INTO articol (articol, den_scurta, greutate_bruta) VALUES ('M16-SURUB', 'Surub', 0.07), "
            "('M16-PIULITA', 'Piulita', 0);"
            "INSERT INTO doc (data_doc, tip_doc, nr_doc, partener, magazie_sursa) "
            "VALUES (current_date, 'AVZ_C', 'AV-M16', 'Agro Vest SRL', 'M01');"
            "INSERT INTO doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) "
            "SELECT current_date, 'AVZ_C', 'AV-M16', i, 'M16-SURUB', 'buc', 1, 0, 0 FROM generate_series(1, 100) i;"
            "INSERT INTO doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) "
            "SELECT current_date, 'AVZ_C', 'AV-M16', i, 'M16-PIULITA', 'buc', 1, 1.005, 0 FROM generate_series(101, 103) i;"));
        openDocument(QStringLiteral("AV-M16"));
        click(wAwbUnDoc, "ButtonEmiteAWB");
        click(wAwbTrimite, "Button1");
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
        // QCOMPARE on doubles is fuzzy, yet 7.0 and 3.02 are still told apart from 7.000001 or
        // 3.015, so the summing must round at fixed precision.
        QCOMPARE(wAwbFanCourierTrimite->paramGreutateTotala, 7.0);
        QCOMPARE(wAwbFanCourierTrimite->paramRamburs, 3.02);
        // Closed unsent so the form is not left open when the program ends.
        wAwbFanCourierTrimite->reject();
    }
};

QTEST_MAIN(UnDocIssueTest)
#include "tst_wawbundoc_issue.moc"
