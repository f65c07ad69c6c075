/*
 * Runs each courier's shipment through its whole cycle against a local HTTPS sandbox server:
 * create the shipment, fetch its labels, read its status, cancel it, then check the files and
 * register rows the fixture reports. The shared fixture is created once, reset before each test
 * and released at the end. init starts a fresh sandbox for every test and redirects the deployment
 * setting that the first courier's procedures read, so every test relies on init having run. For
 * the other couriers the sandbox URL is passed in directly, and create sends their raw creation
 * request through the holder's REST client.
 */
#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "awb/u_fmxProcAWB.h"
#include "platform/core/DeploymentSettings.h"
#include "tests/procawb/ProcAwbFixture.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestFixture.h"
#include "tools/courier-sandbox/SandboxServer.h"

// A whole AWB life per courier through the procedures, against the demo courier sandbox:
// issue (FanCourier by its procedure, the others by their creation request), labels,
// status, cancellation, and what reaches the register.
class ProcAwbSandboxTest : public QObject
{
    Q_OBJECT

    TestFixture<ProcAwbFixture> f;
    // A new server per test, destroyed in cleanup, so no shipment state carries from one test into
    // the next.
    std::unique_ptr<SandboxServer> sandbox;
    QString base;

    // Unparsable text, such as the "status N: ..." string create returns on a wrong status, gives
    // an empty object, so the test's later lookups come back empty and its checks fail.
    static QJsonObject json(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

    // A creation request through the holder's REST client, as the shipment forms send it.
    QString create(const QString &baseUrl, const QString &resource, const QList<QPair<QString, QString>> &bodyFields,
                   RestMethod method, long expectedStatus)
    {
        // The holder's single request object is reused, so every setting below overwrites what the
        // previous create or procedure left on it.
        RestRequest &request = fmxProcAWB->RESTRequest1;
        fmxProcAWB->RESTClient1.setBaseUrl(baseUrl);
        request.setResource(resource);
        request.setMethod(method);
        // Without clearing, parameters from an earlier call on the shared request would be sent
        // again.
        request.clearParams();
        // The auth token header goes only to the "api/awb" resource, and only once a token has
        // been fetched; every other request carries body fields alone.
        if (!fmxProcAWB->vTokenSameDay.isEmpty() && resource == QLatin1String("api/awb"))
            request.addParam(QStringLiteral("X-AUTH-TOKEN"), fmxProcAWB->vTokenSameDay, RestParamKind::Header);
        for (const auto &[name, value] : bodyFields)
            request.addParam(name, value, RestParamKind::Body);
        request.execute();
        // On an unexpected status the reply is folded into a readable string instead of being
        // returned as the body.
        if (fmxProcAWB->RESTResponse1.statusCode() != expectedStatus)
            return QStringLiteral("status %1: %2").arg(fmxProcAWB->RESTResponse1.statusCode()).arg(fmxProcAWB->RESTResponse1.content());
        return fmxProcAWB->RESTResponse1.content();
    }

private slots:
    // The fixture is built once for the whole run; init only resets it.
    void initTestCase() { f.create(); }
    void init()
    {
        f->reset();
        const TestCertificates &certs = TestCertificates::instance();
        sandbox = std::make_unique<SandboxServer>();
        // The server serves HTTPS with the shared test certificate; if it cannot start, the test
        // stops with the server's own error text.
        QVERIFY2(sandbox->startHttps(certs.certFile(), certs.keyFile()), qPrintable(sandbox->errorString()));
        base = QStringLiteral("https://127.0.0.1:%1").arg(sandbox->httpsPort());
        // The current settings are copied, changed and set back. Only the first courier's base is
        // redirected, because its procedures read it from the settings.
        DeploymentSettings settings = DeploymentSettings::current();
        settings.fanCourierBase = base + QStringLiteral("/fancourier");
        DeploymentSettings::setCurrent(settings);
    }
    void cleanup() { sandbox.reset(); }
    void cleanupTestCase() { f.release(); }

    void fanCourier()
    {
        const QString url = base + QStringLiteral("/fancourier");
        // Thirty-five empty strings, one per shipment argument of the issue procedure; only the
        // fields below are filled.
        QStringList s(35);
        s[0] = QStringLiteral("Standard");
        s[4] = QStringLiteral("1");
        s[5] = QStringLiteral("1");
        s[6] = QStringLiteral("expeditor");
        // A recipient with a non-ASCII letter and double quotes, checked below to reach the
        // sandbox unchanged.
        s[13] = QStringLiteral("Ştefan \"Nelu\" Pop");
        s[15] = QStringLiteral("0722000000");
        s[18] = QStringLiteral("Cluj");
        s[19] = QStringLiteral("Dej");
        s[20] = QStringLiteral("Str. Lunga 2");
        const QString reply = fmxProcAWB->fncFanCourierScrieAWB(
            QStringLiteral("7032158"), QStringLiteral("clienttest"), QStringLiteral("p=ss"), url, s[0], s[1], s[2], s[3], s[4],
            s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13], s[14], s[15], s[16], s[17], s[18], s[19], s[20], s[21],
            s[22], s[23], s[24], s[25], s[26], s[27], s[28], s[29], s[30], s[31], s[32], s[33], s[34]);
        // The reply must split on commas into four fields; the second must be "1" and the third is
        // the new AWB number.
        const QStringList fields = reply.split(u',');
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[1], QStringLiteral("1"));
        const QString awb = fields[2];
        // The sandbox records each shipment by courier and AWB, so this compares what it actually
        // received.
        QCOMPARE(sandbox->state().find("FanCourier", awb.toUtf8())->recipient, QStringLiteral("Ştefan \"Nelu\" Pop"));
        // Registering the AWB lets the cancellation below be checked against the register.
        f->addAwb(awb, QStringLiteral("Fan Courier"));

        // Every label, status and cancel procedure of this courier takes the same credentials, URL
        // and AWB, so one lambda calls them through a member pointer.
        const auto call = [&](auto member) {
            return (fmxProcAWB->*member)(QStringLiteral("7032158"), QStringLiteral("clienttest"), QStringLiteral("p=ss"), url, awb);
        };
        call(&TfmxProcAWB::fncFanCourierPrintAWB_html);
        // The HTML label must point its images at absolute paths under the courier's URL.
        QVERIFY(f->fileBytes("awb.html").contains("\"" + url.toLatin1() + "/img/"));
        call(&TfmxProcAWB::fncFanCourierPrintAWB);
        QVERIFY(f->fileBytes("awb.pdf").startsWith("%PDF"));
        QVERIFY(!call(&TfmxProcAWB::fncFanCourierPrintAWBb64).isEmpty());
        QVERIFY(!call(&TfmxProcAWB::fncFanCourierGetStatusAWB).isEmpty());
        // Cancelling succeeds once and removes the AWB from the register; a second cancel of the
        // same number returns an error and shows the courier's message in a dialog.
        QCOMPARE(call(&TfmxProcAWB::fncFanCourierStergeAWB), QStringLiteral("OK"));
        QVERIFY(!f->inRegister(awb));
        QCOMPARE(call(&TfmxProcAWB::fncFanCourierStergeAWB), "Eroare la stergere AWB = " + awb);
        QCOMPARE(f->dialogs.messages, QStringList{"Mesaj de la FanCourier la stergerea AWB=Error awb number."});
    }

    void dpd()
    {
        const QString url = base + QStringLiteral("/dpd");
        // This courier's shipment is created by a GET with every field in the query. The password
        // appears percent-encoded there, while the procedures below receive it raw, as "p&ss=1".
        const QJsonObject created = json(create(
            url + QStringLiteral("/shipment?username=demo&password=p%26ss%3D1&service_id=2505&recipient_name=Ion+Popescu"
                                 "&recipientAddressSiteId=642279132&recipient_phone=%2B40722000000&parcelsCount=2&totalWeight=3"),
            QString(), {}, RestMethod::Get, 200));
        const QString awb = created.value("id").toString();
        QVERIFY(!awb.isEmpty());
        QStringList parcels;
        // parcelsCount=2 in the request, so two parcel ids must come back; they are registered
        // with the AWB.
        for (const QJsonValue &parcel : created.value("parcels").toArray())
            parcels << parcel.toObject().value("id").toString();
        QCOMPARE(parcels.size(), 2);
        f->addAwb(awb, QStringLiteral("DPD"), parcels);

        fmxProcAWB->fncDPDPrintAWB(QString(), QStringLiteral("demo"), QStringLiteral("p&ss=1"), url + QStringLiteral("/print?"), awb);
        QVERIFY(f->fileBytes("awb.pdf").startsWith("%PDF"));
        fmxProcAWB->fncDPDStergeAWB(QString(), QStringLiteral("demo"), QStringLiteral("p&ss=1"), url + QStringLiteral("/shipment/cancel?"), awb);
        QVERIFY(!f->inRegister(awb));
        // A second cancel of the same AWB must raise an error carrying the courier's JSON error
        // body.
        QVERIFY(ProcAwbFixture::errorOf([&] {
                    fmxProcAWB->fncDPDStergeAWB(QString(), QStringLiteral("demo"), QStringLiteral("p&ss=1"),
                                                url + QStringLiteral("/shipment/cancel?"), awb);
                }).startsWith(QLatin1String("Eroare de la DPD= {\"error\"")));
    }

    void sameDay()
    {
        // This courier's address and credentials come from a database row, so the row is pointed
        // at the sandbox's current port.
        f->db.sql(QStringLiteral("UPDATE firma_servicii_web SET protocol_transmisie = 'https', adresa_ip = '127.0.0.1:%1/sameday', "
                                 "user_name = 'demo', user_pass = 'secret' WHERE firma = 'SameDay'")
                      .arg(sandbox->httpsPort()));
        // Fills the base URL and token that create reads for this courier.
        fmxProcAWB->GetTokenSameDay();
        const QJsonObject created = json(create(
            fmxProcAWB->vBaseUrlSameDay, QStringLiteral("api/awb"),
            {{"pickupPoint", "7788"}, {"contactPerson", "55"}, {"packageType", "0"}, {"packageNumber", "1"},
             {"packageWeight", "2"}, {"service", "7"}, {"awbPayment", "1"}, {"cashOnDelivery", "0.00"},
             {"insuredValue", "0.00"}, {"thirdPartyPickup", "0"}, {"awbRecipient[personType]", "0"},
             {"awbRecipient[name]", "Ion Popescu"}, {"awbRecipient[phoneNumber]", "0722000000"},
             {"awbRecipient[county]", "12"}, {"awbRecipient[city]", "345"}, {"awbRecipient[address]", "Str. A 1"},
             {"observation", "AVZ_C nr.1"}, {"parcels[0][weight]", "2"}},
            RestMethod::Post, 201));
        const QString awb = created.value("awbNumber").toString();
        // Shipment numbers from this courier carry the "1SDY" prefix, which the register pattern
        // below also expects.
        QVERIFY(awb.startsWith(QLatin1String("1SDY")));
        f->addAwb(awb, QStringLiteral("SameDay"));

        fmxProcAWB->fncSameDayPrintAwb(QStringLiteral("pdf"), awb);
        QVERIFY(f->fileBytes("Awb_" + awb + ".pdf").startsWith("%PDF"));
        // A status read writes exactly one register row: AWB, courier, status text and a timestamp
        // such as "2024-03-05 08:09:10".
        fmxProcAWB->GetStatusAWBSameDay(awb);
        const QStringList rows = f->registerRows();
        QCOMPARE(rows.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^1SDY\\w+\\|SameDay\\|.+\\|\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(rows[0]).hasMatch(),
                 qPrintable(rows[0]));
        fmxProcAWB->fncSameDayStergeAWB(awb);
        QVERIFY(!f->inRegister(awb));
    }

    void nemo()
    {
        const QString url = base + QStringLiteral("/nemo");
        const QJsonObject created = json(create(
            url, QStringLiteral("create_awb"),
            {{"api_key", "k3y"}, {"type", "colet"}, {"service_type", "standard"}, {"payer", "expeditor"},
             {"ramburs", "0.00"}, {"ramburs_type", "cash"}, {"cnt", "1"}, {"weight", "2"}, {"insurance", "0.00"},
             {"content", "carti"}, {"comments", ""}, {"use_default_from_address", "True"}, {"to_name", "Ion"},
             {"to_contact", ""}, {"to_phone", "0722"}, {"to_country", "Romania"}, {"to_county", "Cluj"},
             {"to_city", "Dej"}, {"to_str", "Lunga"}, {"to_nr", "2"}, {"to_address", "Str. Lunga 2"}},
            RestMethod::Post, 200));
        // The shipment number comes back under data.no.
        const QString awb = jsonNo(created);
        QVERIFY(!awb.isEmpty());
        f->addAwb(awb, QStringLiteral("NemoExpres"));

        fmxProcAWB->fncNemoPrintAWB_html(url, QStringLiteral("k3y"), awb);
        QVERIFY(f->fileBytes("Awb_" + awb + ".html").contains(("AWB " + awb).toUtf8()));
        fmxProcAWB->fncNemoPrintAWB(url, QStringLiteral("k3y"), awb);
        QVERIFY(f->fileBytes("Awb_" + awb + ".pdf").startsWith("%PDF"));
        fmxProcAWB->fncGetStatusAWBNemo(url, QStringLiteral("k3y"), awb);
        // A fresh shipment's status is stored as "initial".
        QVERIFY2(f->registerRows().value(0).startsWith(awb + "|NemoExpres|initial|"), qPrintable(f->registerRows().value(0)));
        fmxProcAWB->fncNemoStergeAWB(url, QStringLiteral("k3y"), awb);
        QVERIFY(!f->inRegister(awb));
    }

private:
    // data.no may arrive as a string or as a number.
    static QString jsonNo(const QJsonObject &reply)
    {
        const QJsonValue no = reply.value("data").toObject().value("no");
        // A number goes through qint64 so it prints as plain digits: QString::number on the double
        // 5001234567 would give "5.00123e+09".
        return no.isString() ? no.toString() : QString::number(qint64(no.toDouble()));
    }
};

// Builds the QApplication-based main that runs every private slot.
QTEST_MAIN(ProcAwbSandboxTest)
#include "tst_procawb_sandbox.moc"
