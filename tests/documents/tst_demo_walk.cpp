#include <QAbstractButton>
#include <QDateEdit>
#include <QDir>
#include <QTableView>
#include <QTest>

#include "app/ApplicationInstances.h"
#include "app/startup.h"
#include "awb/u_dmAWB.h"
#include "awb/u_fmxProcAWB.h"
#include "common/u_mFilterDs.h"
#include "documents/u_wAwbUnDoc.h"
#include "shipment/u_wAwbDpdTrimite.h"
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
