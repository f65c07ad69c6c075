/*
 * Checks the courier shipment form end to end against a local HTTPS sandbox server. initTestCase
 * builds the database, starts the sandbox with the test certificates, and points the deployment's
 * CA bundle and the courier's web-service row at it. It also seeds a partner, one document and a
 * matching locality. The single test hands the form that document, asks for two parcels and sends.
 * It then reads back the recorded AWB and its parcel rows, and fetches the label from the same
 * sandbox. Teardown runs in reverse, and the form instances go with the database fixture.
 */
#include <memory>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/ApplicationInstances.h"
#include "awb/u_fmxProcAWB.h"
#include "login/u_dmCon.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/db/PgSQL.h"
#include "platform/ui/ShowModal.h"
#include "shipment/u_wAwbDpdTrimite.h"
#include "tests/awbdb/AwbDbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestFixture.h"
#include "tests/support/TestHome.h"
#include "tools/courier-sandbox/SandboxServer.h"

// The DPD road against the demo courier sandbox over HTTPS: the form issues the AWB, the
// register keeps its parcels, and the label procedure prints them.
class DpdFormSandboxTest : public QObject
{
    Q_OBJECT

    TestFixture<AwbDbFixture> m_db;
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<SandboxServer> m_sandbox;

private slots:
    void initTestCase()
    {
        // The fixture is created first because every later step reaches the database through m_db.
        m_db.create();
        m_home = std::make_unique<TestHome>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_db->reset();
        const TestCertificates &certs = TestCertificates::instance();
        m_sandbox = std::make_unique<SandboxServer>();
        // The sandbox must be listening before its port is read for the web-service row and the
        // print URL; on failure the report carries the server's own error text.
        QVERIFY2(m_sandbox->startHttps(certs.certFile(), certs.keyFile()), qPrintable(m_sandbox->errorString()));
        DeploymentSettings settings = DeploymentSettings::current();
        // The CA bundle is replaced by the test CA so that HTTPS calls accept the sandbox's
        // certificate.
        settings.caBundle = certs.caFile();
        DeploymentSettings::setCurrent(settings);

        // The password holds '&', a space and '+', characters that are special in form and query
        // encoding, so the send and the print both carry it through that encoding.
        m_db->sql(QStringLiteral("UPDATE firma_servicii_web SET adresa_ip = '127.0.0.1:%1/dpd', user_pass = 'p&ss +1' "
                                 "WHERE firma = 'DPD';"
                                 "INSERT INTO partener (partener, judet, localitate, strada, nr_strada, adresa, telefon) "
                                 "VALUES ('Alfa SRL', 'Cluj', 'Cluj-Napoca', 'Str. Horea', '12', '', '0264 111');")
                      .arg(m_sandbox->httpsPort()));
        m_db->addDoc({QDate(2026, 12, 1), QStringLiteral("AVZ_C"), QStringLiteral("S1")}, QStringLiteral("partener"),
                     QStringLiteral("'Alfa SRL'"));
        // The locality row goes through the separate conZubGen connection, not through the
        // fixture's sql helper.
        PgSQL gen;
        gen.setConnection(&dmCon->conZubGen);
        gen.setSql(QStringLiteral("INSERT INTO localitate_dpd (name, municipality, region, id) "
                                  "VALUES ('Cluj-Napoca', 'Cluj-Napoca', 'Cluj', '68134')"));
        gen.execute();
        ApplicationInstances::create(fmxProcAWB);
        ApplicationInstances::create(wAwbDpdTrimite);
    }
    void cleanupTestCase()
    {
        m_sandbox.reset();
        m_dialogs.reset();
        m_home.reset();
        m_db.release();  // destroys the instances
    }

    void issueRecordAndPrint()
    {
        wAwbDpdTrimite->paramDocumente = AwbDbFixture::keyArray({{QDate(2026, 12, 1), QStringLiteral("AVZ_C"), QStringLiteral("S1")}});
        wAwbDpdTrimite->paramGreutateTotala = 3.5;
        wAwbDpdTrimite->paramRamburs = 119;
        wAwbDpdTrimite->paramDenScurtaAgg = QStringLiteral("Surub");
        int result = -1;
        // result stays -1 unless the form closes and the callback runs.
        showModal(wAwbDpdTrimite, [&result](int r) { result = r; });
        wAwbDpdTrimite->findChild<QLineEdit *>(QStringLiteral("EditNrColete"))->setText(QStringLiteral("2"));
        wAwbDpdTrimite->findChild<QPushButton *>(QStringLiteral("ButtonTrimiteAwb"))->click();
        // Any error dialog raised during the send would be collected here, so an empty list means
        // the send raised none.
        QCOMPARE(m_dialogs->errors, QStringList());
        QCOMPARE(result, 1);

        const QString awb = m_db->value(QStringLiteral("SELECT awb FROM awb WHERE firma_curier = 'DPD' AND nr_doc = 'S1'"));
        QVERIFY(!awb.isEmpty());
        // The parcel count in the register follows the "2" typed into EditNrColete.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM awb_colete WHERE awb = '%1'").arg(awb)), QStringLiteral("2"));

        const QString url = QStringLiteral("https://127.0.0.1:%1/dpd/print?").arg(m_sandbox->httpsPort());
        // The label call uses the same password and the sandbox print path, and it returns the
        // path of the saved file.
        const QString label = fmxProcAWB->fncDPDPrintAWB(QStringLiteral("400117223"), QStringLiteral("dpd.user"),
                                                         QStringLiteral("p&ss +1"), url, awb);
        QFile file(label);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file starts with the "%PDF" marker, so this checks that the saved label is a PDF.
        QVERIFY(file.readAll().startsWith("%PDF"));
    }
};

QTEST_MAIN(DpdFormSandboxTest)
#include "tst_wawbdpdtrimite_sandbox.moc"
