#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app/ApplicationInstances.h"
#include "platform/ui/ShowModal.h"
#include "shipment/u_wAwbDpdTrimite.h"
#include "shipment/u_wAwbFanCourierTrimite.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "shipment/u_wAwbSamedayTrimite.h"
#include "tests/shipment/FanFixture.h"
#include "tests/support/FindControl.h"
#include "tests/support/TestFixture.h"

namespace
{
    const DocKey kFirst{QDate(2026, 12, 10), QStringLiteral("AVZ_C"), QStringLiteral("N1")};  // Ion Pop, Cluj-Napoca
    const DocKey kSecond{QDate(2026, 12, 11), QStringLiteral("FactCI"), QStringLiteral("N2")};  // Ana Lup, Turda

    const QString kNotPrepared = QStringLiteral("Formularul nu a fost pregatit. Inchideti-l si deschideti-l din nou.");
}

// A shipment form whose showing failed, or that was never shown, sends nothing: each of the
// four forms against the real databases, whose server refuses a statement of the showing, and
// the fake couriers on loopback.
class ShipmentShowingTest : public QObject
{
    Q_OBJECT

    TestFixture<FanFixture> f;
    int m_result = -1;
    QString m_revoked;

    // What differs between the four forms here.
    struct Courier
    {
        Form *form;
        const char *sendButton;
        FakeHttpServer *fake;
        QString remarksField;  // the request field that carries the remarks
    };

    Courier courier(const QString &firma) const
    {
        if (firma == QLatin1String("Fan Courier"))
            return {wAwbFanCourierTrimite, "ButtonScrieAWB", f->fan.get(), QStringLiteral("fisier")};
        if (firma == QLatin1String("DPD"))
            return {wAwbDpdTrimite, "ButtonTrimiteAwb", f->dpd.get(), QStringLiteral("shipment_note")};
        if (firma == QLatin1String("SameDay"))
            return {wAwbSamedayTrimite, "ButtonScrieAwb", f->sameDay.get(), QStringLiteral("observation")};
        return {wAwbNemoTrimite, "ButtonScrieAwb", f->nemo.get(), QStringLiteral("comments")};
    }

    // The courier's fake issues this AWB number for the next creation request.
    void issueNext(const QString &firma, const QByteArray &awb)
    {
        if (firma == QLatin1String("Fan Courier"))
            f->fan->reply("POST", "/import_awb_integrat.php", {200, "text/html", "1,1," + awb + ",15"});
        else if (firma == QLatin1String("DPD"))
            f->dpd->reply("GET", "/shipment",
                          {200, "application/json", "{\"id\":\"" + awb + "\",\"parcels\":[{\"seqNo\":1,\"id\":\"" + awb + "\"}]}"});
        else if (firma == QLatin1String("SameDay"))
            f->sameDay->reply("POST", "/api/awb",
                              {201, "application/json",
                               "{\"awbNumber\":\"" + awb + "\",\"parcels\":[{\"position\":1,\"awbNumber\":\"" + awb + "001\"}]}"});
        else
            f->nemo->reply("POST", "/create_awb",
                           {200, "application/json", "{\"status\":\"done\",\"message\":\"\",\"data\":{\"no\":\"" + awb + "\"}}"});
    }

    void handOver(const QString &firma, const DocKey &key, double ramburs)
    {
        const QString documente = AwbDbFixture::keyArray({key});
        if (firma == QLatin1String("Fan Courier")) {
            FanFixture::handOverDocument(key);
            TwAwbFanCourierTrimite *w = wAwbFanCourierTrimite;
            w->paramSecvente = QStringLiteral("1");
            w->paramNrDocBaza.clear();
            w->paramGreutateTotala = 3;
            w->paramRamburs = ramburs;
            w->paramDenScurtaAgg = QStringLiteral("Stocabil");
            w->paramModLivrareMarfaDoc.clear();
        } else if (firma == QLatin1String("DPD")) {
            wAwbDpdTrimite->paramDocumente = documente;
            wAwbDpdTrimite->paramGreutateTotala = 3;
            wAwbDpdTrimite->paramRamburs = ramburs;
            wAwbDpdTrimite->paramDenScurtaAgg = QStringLiteral("Stocabil");
        } else if (firma == QLatin1String("SameDay")) {
            wAwbSamedayTrimite->paramDocumente = documente;
            wAwbSamedayTrimite->paramGreutateTotala = 3;
            wAwbSamedayTrimite->paramRamburs = ramburs;
            wAwbSamedayTrimite->paramNrDocBaza.clear();
        } else {
            wAwbNemoTrimite->paramDocumente = documente;
            wAwbNemoTrimite->paramGreutateTotala = 3;
            wAwbNemoTrimite->paramRamburs = ramburs;
            wAwbNemoTrimite->paramDenScurtaAgg = QStringLiteral("Stocabil");
        }
    }

    void show(Form *form)
    {
        f->dialogs.clear();
        m_result = -1;
        showModal(form, [this](int result) { m_result = result; });
    }

    void send(const Courier &c)
    {
        f->dialogs.clear();
        findControl<QPushButton>(c.form, c.sendButton)->click();
    }

    // "awb|courier|tip nr" of every register row, in the order recorded.
    QStringList registerRows() const
    {
        return f->db.sql(QStringLiteral("SELECT awb || '|' || firma_curier || '|' || tip_doc || ' ' || nr_doc FROM awb ORDER BY id"));
    }

    // The company database refuses the program's statements on a table or view, as it does
    // for a user without the privilege, until restore().
    void refuse(const QString &relation)
    {
        f->db.sql(QStringLiteral("REVOKE SELECT ON %1 FROM zub").arg(relation));
        m_revoked = relation;
    }
    void restore()
    {
        if (!m_revoked.isEmpty())
            f->db.sql(QStringLiteral("GRANT SELECT ON %1 TO zub").arg(m_revoked));
        m_revoked.clear();
    }

    static QString hostOf(const FakeHttpServer &server)
    {
        return QStringLiteral("127.0.0.1:%1").arg(QUrl(server.baseUrl()).port());
    }

private slots:
    void initTestCase()
    {
        f.create();
        ApplicationInstances::create(wAwbDpdTrimite);
        ApplicationInstances::create(wAwbSamedayTrimite);
        ApplicationInstances::create(wAwbNemoTrimite);
    }
    void cleanupTestCase() { f.release(); }

    // Two documents of two natural persons (so no form asks for a contact person), each with
    // one position, whose localities every courier list knows; every account at its fake.
    void init()
    {
        f.reset();
        f->seedLookups();
        f->db.sql(QStringLiteral(
                      "UPDATE firma_servicii_web SET protocol_transmisie = 'https', adresa_ip = CASE firma "
                      "WHEN 'Fan Courier' THEN '%1' WHEN 'DPD' THEN '%2' WHEN 'SameDay' THEN '%3' ELSE '%4' END;"
                      "DELETE FROM partener WHERE partener IN ('Ion Pop', 'Ana Lup');"
                      "INSERT INTO partener (partener, da_nu_persoana_juridica, judet, localitate, strada, nr_strada, adresa, "
                      "telefon, email_adr) VALUES "
                      "('Ion Pop', false, 'Cluj', 'Cluj-Napoca', 'Str. Lunga', '5', 'ap. 1', '0740111222', NULL), "
                      "('Ana Lup', false, 'Cluj', 'Turda', 'Str. Noua', '9', '', '0740333444', NULL);")
                      .arg(hostOf(*f->fan), hostOf(*f->dpd), hostOf(*f->sameDay), hostOf(*f->nemo)));
        f->db.genSql(QStringLiteral(
            "TRUNCATE localitate_dpd, localitate_smd, localitate_nemo;"
            "INSERT INTO localitate_dpd (name, municipality, region, id, countryid) VALUES "
            "('Cluj-Napoca', 'Cluj-Napoca', 'Cluj', '68134', '642'), ('Turda', 'Turda', 'Cluj', '68200', '642');"
            "INSERT INTO localitate_smd (localitate, cod_judet, localitate_sup, id_localitate, cod_postal, judet, id_judet) "
            "VALUES ('Cluj-Napoca', 'CJ', 'Cluj-Napoca', '5400', '400001', 'Cluj', '13'), "
            "('Turda', 'CJ', 'Turda', '5402', '401001', 'Cluj', '13');"
            "INSERT INTO localitate_nemo (localitate, judet) VALUES ('Cluj-Napoca', 'Cluj'), ('Turda', 'Cluj');"));
        f->db.addDoc(kFirst, QStringLiteral("partener, magazie_sursa"), QStringLiteral("'Ion Pop', 'M01'"));
        f->db.addPositions(kFirst, QStringLiteral("S"));
        f->db.addDoc(kSecond, QStringLiteral("partener, magazie_sursa"), QStringLiteral("'Ana Lup', 'M01'"));
        f->db.addPositions(kSecond, QStringLiteral("S"));
    }
    void cleanup()
    {
        restore();
        for (Form *form : {static_cast<Form *>(wAwbFanCourierTrimite), static_cast<Form *>(wAwbDpdTrimite),
                           static_cast<Form *>(wAwbSamedayTrimite), static_cast<Form *>(wAwbNemoTrimite)})
            if (form->isVisible())
                form->reject();
    }

    void neverShownFormRefuses_data()
    {
        QTest::addColumn<QString>("firma");
        for (const char *firma : {"Fan Courier", "DPD", "SameDay", "NemoExpres"})
            QTest::newRow(firma) << QString::fromLatin1(firma);
    }

    // A form that no showing prepared has nothing of a shipment to send.
    void neverShownFormRefuses()
    {
        QFETCH(QString, firma);
        const Courier c = courier(firma);
        handOver(firma, kFirst, 100);
        send(c);
        QCOMPARE(f->dialogs.errors, QStringList{kNotPrepared});
        QCOMPARE(c.fake->requestCount(), 0);
        QCOMPARE(registerRows(), QStringList());
    }

    void sendAfterAFailedShowing_data()
    {
        QTest::addColumn<QString>("firma");
        // A statement of the showing that the database refuses, part-way through it.
        QTest::addColumn<QString>("refused");
        QTest::newRow("Fan Courier, default bank account") << QStringLiteral("Fan Courier") << QStringLiteral("eu_banca");
        QTest::newRow("DPD, recipient") << QStringLiteral("DPD") << QStringLiteral("view_doc_adr_livrare");
        QTest::newRow("SameDay, pickup points") << QStringLiteral("SameDay") << QStringLiteral("firma_servicii_web");
        QTest::newRow("NemoExpres, documents") << QStringLiteral("NemoExpres") << QStringLiteral("magazie");
    }

    // A showing succeeds and its AWB is issued and recorded. The next showing, for another
    // document, fails part-way and leaves the form open: "Scrie AWB" then refuses, with no
    // request and no record. Once the form is closed and shown again without a failure, it
    // sends the new shipment.
    void sendAfterAFailedShowing()
    {
        QFETCH(QString, firma);
        QFETCH(QString, refused);
        const Courier c = courier(firma);

        handOver(firma, kFirst, 100);
        show(c.form);
        QCOMPARE(f->dialogs.errors, QStringList());
        issueNext(firma, "7000000001");
        send(c);
        QCOMPARE(f->dialogs.errors, QStringList());
        QCOMPARE(m_result, int(mrOk));
        const QStringList first{QStringLiteral("7000000001|%1|AVZ_C N1").arg(firma)};
        QCOMPARE(registerRows(), first);
        const int requests = c.fake->requestCount();

        refuse(refused);
        handOver(firma, kSecond, 250);
        show(c.form);
        QCOMPARE(f->dialogs.errors.size(), 1);
        QVERIFY2(f->dialogs.errors.first().contains(QStringLiteral("permission denied")), qPrintable(f->dialogs.errors.first()));
        QVERIFY(c.form->isVisible());

        issueNext(firma, "7000000002");
        send(c);
        QCOMPARE(f->dialogs.errors, QStringList{kNotPrepared});
        QVERIFY(c.form->isVisible());
        QCOMPARE(c.fake->requestCount(), requests);
        QCOMPARE(registerRows(), first);
        // Pressed again, it still refuses: only a showing prepares the form.
        send(c);
        QCOMPARE(f->dialogs.errors, QStringList{kNotPrepared});
        QCOMPARE(c.fake->requestCount(), requests);

        restore();
        c.form->reject();
        QCOMPARE(m_result, int(mrCancel));
        show(c.form);
        QCOMPARE(f->dialogs.errors, QStringList());
        send(c);
        QCOMPARE(f->dialogs.errors, QStringList());
        QCOMPARE(m_result, int(mrOk));
        QCOMPARE(registerRows(), first + QStringList{QStringLiteral("7000000002|%1|FactCI N2").arg(firma)});
        const QString remarks = c.fake->lastRequest().field(c.remarksField);
        QVERIFY2(remarks.contains(QStringLiteral("FactCI nr.N2 din ")), qPrintable(remarks));
    }
};

QTEST_MAIN(ShipmentShowingTest)
#include "tst_shipmentshowing.moc"
