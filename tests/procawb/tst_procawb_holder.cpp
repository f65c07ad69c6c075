#include <memory>

#include <QTest>

#include "app/ApplicationInstances.h"
#include "app/startup.h"
#include "app/u_wZubAwbMenu.h"
#include "awb/u_dmAWB.h"
#include "awb/u_fmxProcAWB.h"
#include "login/u_dmCon.h"
#include "tests/procawb/ProcAwbFixture.h"
#include "tests/support/TestFixture.h"

// The holder itself: its place at start-up, its components, and transport failures of
// each of its HTTP stacks.
class ProcAwbHolderTest : public QObject
{
    Q_OBJECT

    TestFixture<ProcAwbFixture> f;

private slots:
    void initTestCase() { pinTestLocale(); }

    void createdAtStartUpAndNeverShown()
    {
        createApplicationInstances();
        QVERIFY(fmxProcAWB);
        QVERIFY(dmAWB);
        QCOMPARE(fmxProcAWB->objectName(), QStringLiteral("fmxProcAWB"));
        QCOMPARE(fmxProcAWB->windowTitle(), QStringLiteral("fmxProcAWB"));
        QVERIFY(!fmxProcAWB->isVisible());
        QVERIFY(fmxProcAWB->vTokenSameDay.isEmpty());
        QVERIFY(fmxProcAWB->vBaseUrlSameDay.isEmpty());
        QCOMPARE(fmxProcAWB->dsFirmaServiciiWeb.connection(), &dmCon->conZub);
        QCOMPARE(fmxProcAWB->dsAwbColeteAgg.sql(),
                 QStringLiteral("select string_agg(nr_colet, '|') as agg_colete from awb_colete where awb = :pAwb"));
        QCOMPARE(fmxProcAWB->RESTClient1.timeouts().connectSeconds, 30L);
        QCOMPARE(fmxProcAWB->RESTClient1.timeouts().readSeconds, 30L);
        QCOMPARE(fmxProcAWB->httpTimeouts.connectSeconds, 30L);
        QCOMPARE(fmxProcAWB->httpTimeouts.readSeconds, 30L);
        ApplicationInstances::destroyAll();
        QVERIFY(!fmxProcAWB && !dmAWB && !dmCon && !wZubAwbMenu);
    }

    void connectionRefused()
    {
        f.create();
        f.reset();
        const QString refused = QStringLiteral("https://127.0.0.1:%1").arg(refusedPort());
        const QList<std::function<void()>> calls{
            [&] { fmxProcAWB->fncGetStatusAWBNemo(refused, QStringLiteral("k"), QStringLiteral("1")); },  // REST
            [&] { fmxProcAWB->fncNemoPrintAWB(refused, QStringLiteral("k"), QStringLiteral("1")); },  // plain GET
            [&] { fmxProcAWB->fncDPDPrintAWB(QString(), QStringLiteral("u"), QStringLiteral("p"), refused + "/print?", QStringLiteral("1")); },
            [&] { fmxProcAWB->fncFanCourierPrintAWB(QString(), QStringLiteral("u"), QStringLiteral("p"), refused, QStringLiteral("1")); },
        };
        for (const auto &call : calls) {
            const QString error = ProcAwbFixture::errorOf(call);
            QVERIFY2(error.startsWith(QLatin1String("Failed to connect to 127.0.0.1 port")), qPrintable(error));
        }
        QVERIFY(!f->fileExists("awb.pdf"));
        QVERIFY(!f->fileExists("Awb_1.pdf"));
    }

    void cancelRegisterFailureNamesTheAwb_data()
    {
        QTest::addColumn<QString>("courier");
        QTest::addColumn<QString>("awb");
        QTest::newRow("DPD") << "DPD" << "80912345678";
        QTest::newRow("SameDay") << "SameDay" << "1SDY241067423";
        QTest::newRow("NemoExpres") << "NemoExpres" << "5001234567";
    }
    void cancelRegisterFailureNamesTheAwb()
    {
        QFETCH(QString, courier);
        QFETCH(QString, awb);
        f->reset();
        f->addAwb(awb, courier);
        const std::function<void()> cancel = courier == QLatin1String("DPD")
            ? std::function<void()>([&] { fmxProcAWB->fncDPDStergeAWB(QString(), QStringLiteral("u"), QStringLiteral("p"),
                                                                      f->dpd->baseUrl() + QStringLiteral("/shipment/cancel?"), awb); })
            : courier == QLatin1String("SameDay") ? std::function<void()>([&] { fmxProcAWB->fncSameDayStergeAWB(awb); })
                                                  : std::function<void()>([&] { fmxProcAWB->fncNemoStergeAWB(f->nemo->baseUrl(), QStringLiteral("k"), awb); });
        f->db.sql(QStringLiteral("ALTER FUNCTION o_awb_sterge(text) RENAME TO o_awb_sterge_x"));
        const QString error = ProcAwbFixture::errorOf(cancel);
        f->db.sql(QStringLiteral("ALTER FUNCTION o_awb_sterge_x(text) RENAME TO o_awb_sterge"));
        QVERIFY2(error.startsWith(QStringLiteral("AWB %1 a fost anulat la %2, dar a ramas in registru: ").arg(awb, courier)),
                 qPrintable(error));
        QVERIFY2(error.contains(QLatin1String("o_awb_sterge")), qPrintable(error));
        QVERIFY(f->inRegister(awb));
    }

    void serverThatNeverAnswers()
    {
        SilentServer silent;
        fmxProcAWB->RESTClient1.setTimeouts({30, 1});
        fmxProcAWB->httpTimeouts = {30, 1};
        f->db.sql(QStringLiteral("UPDATE firma_servicii_web SET protocol_transmisie = 'http', adresa_ip = '%1' WHERE firma = 'SameDay'")
                      .arg(silent.baseUrl().mid(7)));
        const QList<std::function<void()>> calls{
            [&] { fmxProcAWB->GetTokenSameDay(); },  // REST
            [&] { fmxProcAWB->fncNemoPrintAWB(silent.baseUrl(), QStringLiteral("k"), QStringLiteral("1")); },
            [&] { fmxProcAWB->fncFanCourierStergeAWB(QString(), QStringLiteral("u"), QStringLiteral("p"), silent.baseUrl(), QStringLiteral("1")); },
        };
        for (const auto &call : calls) {
            const QString error = ProcAwbFixture::errorOf(call);
            QVERIFY2(error.startsWith(QLatin1String("Operation too slow")), qPrintable(error));
        }
        f.release();
    }
};

QTEST_MAIN(ProcAwbHolderTest)
#include "tst_procawb_holder.moc"
