/*
 * Drives the SameDay and NemoExpres AWB forms end to end against a local SandboxServer. Each test
 * points the courier's row in firma_servicii_web at the sandbox's HTTP port, fills the form and
 * clicks ButtonScrieAwb. It then checks that no error dialog appeared, that the form's result is
 * 1, that the register holds one row per document under the same AWB, and that the label fetched
 * through fmxProcAWB can be read. The fixture and TestHome live for the whole case. The fixture is
 * reset and a new sandbox started before each test, and the sandbox is dropped after it, so every
 * test sees a fresh server and port.
 */
#include <memory>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "awb/u_fmxProcAWB.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "shipment/u_wAwbSamedayTrimite.h"
#include "tests/shipment/SmdNemoFixture.h"
#include "tests/support/FindControl.h"
#include "tests/support/TestHome.h"
#include "tools/courier-sandbox/SandboxServer.h"

// The SameDay and NemoExpres forms against the demo courier sandbox, which validates the
// requests as the real services do: the AWB is issued, recorded for every document, and its
// label can be fetched.
class ShipmentSandboxTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SmdNemoFixture> f;
    std::unique_ptr<TestHome> home;
    std::unique_ptr<SandboxServer> sandbox;

    void pointAccounts(const QString &courier, const QString &path, const QString &user, const QString &pass)
    {
        f->db.sql(QStringLiteral("UPDATE firma_servicii_web SET protocol_transmisie = 'http', adresa_ip = '127.0.0.1:%1/%2', "
                                 "user_name = '%3', user_pass = '%4' WHERE firma = '%5'")
                      .arg(sandbox->httpPort())
                      .arg(path, user, pass, courier));
    }
    // Both forms take the keys of these two FactCI documents, F1 and F2, as paramDocumente; the
    // register checks expect one row for each, in this order.
    QList<DocKey> twoDocuments()
    {
        return {f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1")), f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F2"))};
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<SmdNemoFixture>();
        home = std::make_unique<TestHome>();
    }
    void init()
    {
        f->reset();
        sandbox = std::make_unique<SandboxServer>();
        // A server that cannot start fails the test here, with its own error text, before the test
        // body runs.
        QVERIFY2(sandbox->startHttp(), qPrintable(sandbox->errorString()));
    }
    void cleanup() { sandbox.reset(); }
    void cleanupTestCase()
    {
        home.reset();
        f.reset();
    }

    void sameDay()
    {
        pointAccounts(QStringLiteral("SameDay"), QStringLiteral("sameday"), QStringLiteral("demo"), QStringLiteral("secret"));
        TwAwbSamedayTrimite form;
        form.paramDocumente = AwbDbFixture::keyArray(twoDocuments());
        form.paramGreutateTotala = 1.14;
        form.paramRamburs = 99.9;
        f->show(&form);
        typeInto(findControl<QLineEdit>(&form, "EditPersContactDestinatar"), QStringLiteral("Maria Pop"));
        typeInto(findControl<QLineEdit>(&form, "NumberBoxNrColete"), QStringLiteral("2"));
        findControl<QPushButton>(&form, "ButtonScrieAwb")->click();
        // Joining the error texts puts any error the form showed into the failure message, rather
        // than only a count.
        QCOMPARE(f->dialogs.errors.join(u'\n'), QString());
        QCOMPARE(f->result(), 1);

        const QStringList rows = f->registerRows();
        QCOMPARE(rows.size(), 2);
        // The AWB number is the first '|' field of the first register row; the next check requires
        // the second row to carry the same number.
        const QString awb = rows.first().section(u'|', 0, 0);
        QVERIFY2(awb.startsWith(QLatin1String("1SDY")), qPrintable(awb));
        QCOMPARE(rows, (QStringList{awb + "|FactCI F1|24H|Cluj Sediu", awb + "|FactCI F2|24H|Cluj Sediu"}));
        // One awb_colete row per parcel, matching the 2 typed into NumberBoxNrColete.
        QCOMPARE(f->db.value(QStringLiteral("SELECT count(*) FROM awb_colete WHERE awb = '%1'").arg(awb)), QStringLiteral("2"));
        // The returned value is opened as a file path, and its content must begin with the PDF
        // signature "%PDF".
        const QString label = fmxProcAWB->fncSameDayPrintAwb(QStringLiteral("pdf"), awb);
        QFile file(label);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
    }

    void nemo()
    {
        pointAccounts(QStringLiteral("NemoExpres"), QStringLiteral("nemo"), QStringLiteral("demo"), QStringLiteral("k3y"));
        TwAwbNemoTrimite form;
        form.paramDocumente = AwbDbFixture::keyArray(twoDocuments());
        form.paramGreutateTotala = 3;
        form.paramRamburs = 99.9;
        form.paramDenScurtaAgg = QStringLiteral("carti");
        f->show(&form);
        // The second row of Grid1 is made current before the AWB is written.
        findControl<QTableView>(&form, "Grid1")->setCurrentIndex(findControl<QTableView>(&form, "Grid1")->model()->index(1, 0));
        findControl<QPushButton>(&form, "ButtonScrieAwb")->click();
        QCOMPARE(f->dialogs.errors.join(u'\n'), QString());
        QCOMPARE(f->result(), 1);
        QCOMPARE(f->dialogs.messages.size(), 1);
        // This form reports the AWB only in its single message; the last space-separated word is
        // taken as the number, and the next check confirms that the message is exactly the prefix
        // plus that number.
        const QString awb = f->dialogs.messages.first().section(u' ', -1);
        QCOMPARE(f->dialogs.messages.first(), QStringLiteral("S-a generat awb-ul nr. ") + awb);
        QCOMPARE(f->registerRows(), (QStringList{awb + "|FactCI F1|standard|Turda", awb + "|FactCI F2|standard|Turda"}));
        const QString url = QStringLiteral("http://127.0.0.1:%1/nemo").arg(sandbox->httpPort());
        // The label is fetched as HTML from the sandbox's nemo path with the account's key, and it
        // must mention "AWB " followed by the number.
        QFile file(fmxProcAWB->fncNemoPrintAWB_html(url, QStringLiteral("k3y"), awb));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(("AWB " + awb).toUtf8()));
    }
};

QTEST_MAIN(ShipmentSandboxTest)
#include "tst_wawbsandbox.moc"
