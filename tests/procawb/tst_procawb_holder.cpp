#include <memory>

#include <QTest>

#include "app/startup.h"
#include "awb/u_dmAWB.h"
#include "awb/u_fmxProcAWB.h"
#include "login/u_dmCon.h"
#include "tests/procawb/ProcAwbFixture.h"

// The holder itself: its place at start-up, its components, and transport failures of
// each of its HTTP stacks.
class ProcAwbHolderTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcAwbFixture> f;

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania)); }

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
        delete fmxProcAWB;
        fmxProcAWB = nullptr;
        delete dmAWB;
        dmAWB = nullptr;
        delete dmCon;
        dmCon = nullptr;
    }

    void connectionRefused()
    {
        f = std::make_unique<ProcAwbFixture>();
        f->reset();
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
        f.reset();
    }
};

QTEST_MAIN(ProcAwbHolderTest)
#include "tst_procawb_holder.moc"
