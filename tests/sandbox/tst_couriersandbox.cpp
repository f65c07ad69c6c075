/*
 * Exercises an in-process SandboxServer over real HTTPS with PlainCurl, checking each courier
 * emulation's request and reply shapes, AWB lifecycles, refusals and stored state. init builds a
 * fresh server with HTTPS and HTTP listeners before every test function and data row, and points
 * m_base at its HTTPS port. cleanup destroys that server, so the state counts each test asserts
 * cover only its own requests. Replies are cross-checked against m_server->state() to confirm what
 * was or was not issued. Two tests build their own servers or launch the standalone program to
 * cover state files and process lifetime.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include "tests/sandbox/PlainCurl.h"
#include "tests/support/TestCertificates.h"
#include "tools/courier-sandbox/SandboxHttp.h"
#include "tools/courier-sandbox/SandboxServer.h"

namespace
{
    // An invalid or non-object body gives an empty QJsonObject, so lookups on such a reply yield
    // empty values instead of failing the parse.
    QJsonObject json(const QByteArray &body) { return QJsonDocument::fromJson(body).object(); }

    // A FanCourier import file: the header line, then one row of 35 quoted fields per shipment
    // (values given by column number).
    QByteArray importFile(const QList<QMap<int, QByteArray>> &rows)
    {
        // The header line is 29 commas, i.e. 30 empty titles; the data rows follow it, each ended
        // by CRLF.
        QByteArray csv = QByteArray(29, ',') + "\r\n";
        for (const auto &row : rows) {
            QList<QByteArray> fields;
            // A column the row does not give comes out as an empty quoted field. Embedded quotes
            // are doubled, so obs "urgent", fragil becomes "obs ""urgent"", fragil".
            for (int col = 1; col <= 35; ++col)
                fields << '"' + QByteArray(row.value(col)).replace("\"", "\"\"") + '"';
            csv += fields.join(',') + "\r\n";
        }
        return csv;
    }

    // Only the locality varies. The other columns fill what the refusal tests blank or alter:
    // parcels (5), weight (6) written with a decimal comma, recipient (14), phone (16) and street
    // (21).
    QMap<int, QByteArray> shipment(const QByteArray &locality)
    {
        // The file is in the code page (WINDOWS-1250: 0xAA is "Ş"); quotes and commas inside fields.
        return {{1, "Standard"}, {5, "2"}, {6, "2,5"}, {7, "expeditor"}, {12, "obs \"urgent\", fragil"},
                {14, "\xAAtefan \"Nelu\" Pop, PFA"}, {16, "0722000000"}, {19, "Cluj"}, {20, locality}, {21, "Str. Avram Iancu 1"}};
    }

    // Every field is of the Plain kind with an empty file name.
    QList<MultipartField> plainFields(const QList<QPair<QByteArray, QByteArray>> &pairs)
    {
        QList<MultipartField> fields;
        for (const auto &[name, value] : pairs)
            fields << MultipartField{name, value};
        return fields;
    }

    // A valid SameDay creation of two parcels.
    QList<MultipartField> sameDayShipment()
    {
        // The order matters: sameDayAwbLife clears fields[0] (pickupPoint) and fields[15]
        // (awbRecipient[address]). packageNumber 2 matches the two parcels[n][weight] entries.
        return plainFields({{"pickupPoint", "7788"}, {"contactPerson", "55"}, {"packageType", "0"}, {"packageNumber", "2"},
                            {"packageWeight", "3.5"}, {"service", "7"}, {"awbPayment", "1"}, {"cashOnDelivery", "120.00"},
                            {"insuredValue", "0.00"}, {"thirdPartyPickup", "0"}, {"awbRecipient[personType]", "0"},
                            {"awbRecipient[name]", "Ion Popescu"}, {"awbRecipient[phoneNumber]", "0722000000"},
                            {"awbRecipient[county]", "12"}, {"awbRecipient[city]", "345"}, {"awbRecipient[address]", "Str. A 1"},
                            {"observation", "AVZ_C nr.1"}, {"parcels[0][weight]", "1.5"}, {"parcels[1][weight]", "2"}});
    }

    // A valid NemoExpres creation.
    QList<MultipartField> nemoShipment()
    {
        // The order matters: nemoAwbLife clears fields[17] (to_city) and fields[0] (api_key).
        // to_contact is empty yet the creation is still valid.
        return plainFields({{"api_key", "k3y"}, {"type", "colet"}, {"service_type", "standard"}, {"payer", "expeditor"},
                            {"ramburs", "0.00"}, {"ramburs_type", "cash"}, {"cnt", "1"}, {"weight", "2"}, {"insurance", "0.00"},
                            {"content", "carti"}, {"comments", "fragil"}, {"use_default_from_address", "True"}, {"to_name", "Ion"},
                            {"to_contact", ""}, {"to_phone", "0722"}, {"to_country", "Romania"}, {"to_county", "Cluj"},
                            {"to_city", "Dej"}, {"to_str", "Lunga"}, {"to_nr", "2"}, {"to_address", "Str. Lunga 2"}});
    }

    // Every field with that name gets the value; an unknown name leaves the list unchanged and
    // adds nothing.
    void setField(QList<MultipartField> &fields, const QByteArray &name, const QByteArray &value)
    {
        for (MultipartField &field : fields)
            if (field.name == name)
                field.value = value;
    }

    // The refusal a courier's reply carries, in that courier's own shape; empty when the reply
    // is no refusal. FanCourier: the text of "1,0,<text>"; DPD: the "error" object's context and
    // message; SameDay: each field of a 400 validation reply with its message; NemoExpres: the
    // message of a "failed" envelope.
    QString refusalIn(const QString &courier, const PlainReply &r)
    {
        // E.g. "1,0,greutate invalida" yields "greutate invalida", while a success line such as
        // "1,1,…" yields an empty string.
        if (courier == u"FanCourier")
            return r.body.startsWith("1,0,") ? QString::fromUtf8(r.body.mid(4)) : QString();
        const QJsonObject reply = json(r.body);
        if (courier == u"DPD") {
            // The raw bytes are checked because QJsonObject keeps keys sorted and loses member
            // order. Bytes 1 to 7 of {"error":… are exactly "error" in quotes, which proves it is
            // the first member.
            if (r.status != 200 || r.body.mid(1, 7) != "\"error\"")
                return {};
            const QJsonObject error = reply.value("error").toObject();
            return error.value("context").toString() + ": " + error.value("message").toString();
        }
        if (courier == u"SameDay") {
            if (r.status != 400 || reply.value("code").toInt() != 400 || reply.value("message").toString() != u"Validation Failed")
                return {};
            QStringList fields;
            const QJsonObject children = reply.value("errors").toObject().value("children").toObject();
            // Each child is listed with the first message of its own errors array. QJsonObject
            // iterates keys in sorted order, so several refused fields come out alphabetically,
            // joined by "; ".
            for (auto it = children.begin(); it != children.end(); ++it)
                fields << it.key() + ": " + it.value().toObject().value("errors").toArray().first().toString();
            return fields.join(u"; ");
        }
        // Any courier name not matched above is read as the NemoExpres envelope: status "failed"
        // with no data member.
        if (r.status != 200 || reply.value("status").toString() != u"failed" || reply.contains("data"))
            return {};
        return reply.value("message").toString();
    }

    // A PDF whose cross-reference table points at its objects and that shows the AWB number.
    void verifyPdf(const QByteArray &pdf, const QByteArray &awb)
    {
        QVERIFY(pdf.startsWith("%PDF-1.4\n"));
        QVERIFY(pdf.endsWith("%%EOF\n"));
        // Skips the 10 bytes of "startxref\n" to reach the decimal offset of the cross-reference
        // table, which runs to the next newline.
        const qsizetype start = pdf.lastIndexOf("startxref\n") + 10;
        const int xref = pdf.mid(start, pdf.indexOf('\n', start) - start).toInt();
        // "xref\n0 6\n" is one subsection of six entries: the free entry 0 plus objects 1 to 5.
        QVERIFY(pdf.mid(xref).startsWith("xref\n0 6\n"));
        for (int obj = 1; obj <= 5; ++obj) {
            // The subsection header takes 9 bytes and each entry 20, so entry obj starts at xref +
            // 9 + 20·obj (object 1 at xref + 29). Its first 10 digits are that object's byte
            // offset, which must land on "obj 0 obj".
            const int offset = pdf.mid(xref + 9 + 20 * obj, 10).toInt();
            QVERIFY2(pdf.mid(offset).startsWith(QByteArray::number(obj) + " 0 obj\n"), qPrintable(QString::number(obj)));
        }
        // The label must show the number both as text and in the asterisk-delimited bar-code form.
        QVERIFY(pdf.contains("(AWB " + awb + ") Tj"));
        QVERIFY(pdf.contains("(*" + awb + "*) Tj"));
        QVERIFY(pdf.contains(" re f\n")); // the bars
    }

    const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
}

class CourierSandboxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fanCourierAwbLife();
    void quotedPrintableTextParts_data();
    void quotedPrintableTextParts();
    void fanCourierImportRefusesRowsWithoutRequiredColumns_data();
    void fanCourierImportRefusesRowsWithoutRequiredColumns();
    void parcelCountsAndWeightsThatAreNoPositiveNumbers_data();
    void parcelCountsAndWeightsThatAreNoPositiveNumbers();
    void dpdAwbLife();
    void sameDayAwbLife();
    void nemoAwbLife();
    void soundFilesOverHttp();
    void stateFileKeepsAwbsAcrossRuns();
    void knownAwbsAreServedAndNeverIssuedAgain();
    void programServesUntilTerminated();

private:
    // Only valid after init has set m_base to the current server's HTTPS address.
    QByteArray url(const QByteArray &path) const { return m_base + path; }

    // One client for all tests; it trusts the test CA that also signed the certificate the server
    // is started with in init.
    PlainCurl m_curl{TestCertificates::instance().caFile()};
    std::unique_ptr<SandboxServer> m_server;
    QByteArray m_base;
};

void CourierSandboxTest::initTestCase()
{
    // Makes in-process QLocale formatting and parsing follow the C locale whatever the host's
    // settings are.
    QLocale::setDefault(QLocale::c());
}

void CourierSandboxTest::init()
{
    const TestCertificates &certs = TestCertificates::instance();
    m_server = std::make_unique<SandboxServer>();
    // A failed HTTPS start reports the server's errorString in the test output.
    QVERIFY2(m_server->startHttps(certs.certFile(), certs.keyFile()), qPrintable(m_server->errorString()));
    QVERIFY(m_server->startHttp());
    // Every url() call goes to HTTPS; only soundFilesOverHttp uses the plain HTTP port.
    m_base = "https://127.0.0.1:" + QByteArray::number(m_server->httpsPort());
}

void CourierSandboxTest::cleanup()
{
    // Destroying the server here keeps AWBs from one test out of the next test's state counts.
    m_server.reset();
}

void CourierSandboxTest::fanCourierAwbLife()
{
    const QByteArray fan = url("/fancourier");
    // The named field goes first, followed by the three credentials; the name check drops a
    // credential only when first repeats its name, which neither "nr" nor "AWB" does.
    const auto credentials = [](const char *first, const QByteArray &value) {
        // Text parts as the program sends them: text/plain, quoted-printable ("=" in the password).
        QList<MultipartField> parts{{first, value, MultipartField::QuotedPrintable}};
        for (const auto &[name, v] : QList<QPair<QByteArray, QByteArray>>{{"username", "clienttest"}, {"user_pass", "p=ss"}, {"client_id", "7032158"}})
            if (name != first)
                parts << MultipartField{name, v, MultipartField::QuotedPrintable};
        return parts;
    };

    // Index 2 is user_pass, which the final step clears to test the authentication refusal.
    QList<MultipartField> import{{"username", "clienttest", MultipartField::QuotedPrintable},
                                 {"client_id", "7032158", MultipartField::QuotedPrintable},
                                 {"user_pass", "p=ss", MultipartField::QuotedPrintable},
                                 {"fisier", importFile({shipment("Cluj-Napoca")}), MultipartField::CsvFile,
                                  "ruvek20260101120000000awb.csv"}};
    PlainReply r = m_curl.postMultipart(fan + "/import_awb_integrat.php", import);
    QCOMPARE(r.status, 200L);
    // A reply line reads row number, success flag, AWB and price, so a single row with one
    // comma-free AWB gives exactly four fields.
    const QList<QByteArray> fields = r.body.split(',');
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields[0], QByteArray("1"));
    QCOMPARE(fields[1], QByteArray("1"));
    const QByteArray awb = fields[2];
    QCOMPARE(awb.size(), 13);
    // Worked from the row's weight 2,5: the first kilogram costs 15, and kilograms 2 and 3 are
    // started, adding 2·2, for 19.
    QCOMPARE(fields[3], QByteArray("19")); // 15, plus 2 for each started kilogram after the first
    // The stored recipient is the code-page text decoded to Unicode, with the embedded quotes and
    // comma kept.
    QCOMPARE(m_server->state().find("FanCourier", awb)->recipient, QString("Ştefan \"Nelu\" Pop, PFA"));

    // HTML label: image, style and bar code linked relatively; each linked resource is served
    // under the integration address where the program's rewriting points it.
    r = m_curl.postMultipart(fan + "/view_awb_integrat.php", credentials("nr", awb));
    QCOMPARE(r.status, 200L);
    // Both relative and root-relative links are checked, and the bar-code link must carry this
    // AWB.
    for (const QByteArray &link : {QByteArray("\"img/logo.png\""), QByteArray("\"/img/semnatura.png\""),
                                   QByteArray("\"/css/awb.css\""), "\"bar_code_integrat.php?awb=" + awb + '"'})
        QVERIFY2(r.body.contains(link), link.constData());
    // Each linked resource is fetched under the /fancourier prefix and must be a PNG image or the
    // stylesheet.
    QVERIFY(m_curl.get(fan + "/img/logo.png").body.startsWith(pngSignature));
    QVERIFY(m_curl.get(fan + "/img/semnatura.png").body.startsWith(pngSignature));
    QVERIFY(m_curl.get(fan + "/css/awb.css").body.contains(".awb{"));
    r = m_curl.get(fan + "/bar_code_integrat.php?awb=" + awb);
    QCOMPARE(r.contentType, QByteArray("image/png"));
    QVERIFY(r.body.startsWith(pngSignature));

    // PDF label, multipart and form-encoded.
    r = m_curl.postMultipart(fan + "/view_awb_integrat_pdf.php", credentials("nr", awb));
    verifyPdf(r.body, awb);
    // The same request form-encoded: postForm percent-encodes the "=" in the password instead of
    // quoted-printable.
    r = m_curl.postForm(fan + "/view_awb_integrat_pdf.php",
                        {{"username", "clienttest"}, {"user_pass", "p=ss"}, {"client_id", "7032158"}, {"nr", awb}});
    verifyPdf(r.body, awb);

    // Tracking: one more status line with each query.
    const QList<QPair<QByteArray, QByteArray>> tracking{{"username", "clienttest"}, {"user_pass", "p=ss"},
                                                        {"client_id", "7032158"}, {"AWB", awb}, {"display_mode", "3"}};
    // The first query shows one registration line; the second shows two lines, the newest last.
    r = m_curl.postForm(fan + "/awb_tracking_integrat.php", tracking);
    QCOMPARE(r.body, QByteArray("1,AWB-ul a fost inregistrat de catre clientul expeditor."));
    r = m_curl.postForm(fan + "/awb_tracking_integrat.php", tracking);
    QCOMPARE(r.body.split('\n').size(), 2);
    QVERIFY(r.body.endsWith("\n2,Expeditia a fost preluata de curier."));
    // The same fields as plain multipart parts, as a REST client may send several body fields.
    QList<MultipartField> trackingParts;
    for (const auto &[name, value] : tracking)
        trackingParts << MultipartField{name, value};
    // Plain parts without quoted-printable encoding are accepted too, and this third query appends
    // a third status line.
    r = m_curl.postMultipart(fan + "/awb_tracking_integrat.php", trackingParts);
    QVERIFY(r.body.endsWith("\n3,Expeditia este in tranzit spre depozitul de destinatie."));

    // Cancellation: confirmed once; afterwards the AWB is unknown to every request.
    r = m_curl.postMultipart(fan + "/delete_awb_integrat.php", credentials("AWB", awb));
    QCOMPARE(r.body, awb + " DELETED");
    // Cancelling marks the AWB in the state instead of removing it, since find still returns it.
    QVERIFY(m_server->state().find("FanCourier", awb)->cancelled);
    QCOMPARE(m_curl.postMultipart(fan + "/delete_awb_integrat.php", credentials("AWB", awb)).body, QByteArray("Error awb number."));
    QCOMPARE(m_curl.postMultipart(fan + "/view_awb_integrat_pdf.php", credentials("nr", awb)).body, QByteArray("Error awb number."));
    QCOMPARE(m_curl.postForm(fan + "/awb_tracking_integrat.php", tracking).body, QByteArray("Error awb number."));

    // Without credentials nothing is issued.
    import[2].value.clear();
    r = m_curl.postMultipart(fan + "/import_awb_integrat.php", import);
    QCOMPARE(r.body, QByteArray("Eroare autentificare."));
    QCOMPARE(m_server->state().all().size(), 1);
}

void CourierSandboxTest::quotedPrintableTextParts_data()
{
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<QByteArray>("decoded");
    // This row and the next are exactly what PlainCurl::quotedPrintable produces for "p=ss" and
    // for those two UTF-8 bytes, so decoding inverts the client's encoding.
    QTest::newRow("equals sign") << QByteArray("p=3Dss") << QByteArray("p=ss");
    QTest::newRow("UTF-8 letter") << QByteArray("=C8=98tefan") << QByteArray("\xC8\x98tefan");
    // "=" followed by CRLF is a soft line break and is removed entirely.
    QTest::newRow("soft line break") << QByteArray("abc=\r\ndef") << QByteArray("abcdef");
    // An "=" not followed by two hex digits, including one at the end, passes through unchanged.
    QTest::newRow("stray equals kept") << QByteArray("a=zz=") << QByteArray("a=zz=");
}

void CourierSandboxTest::quotedPrintableTextParts()
{
    QFETCH(QByteArray, encoded);
    QFETCH(QByteArray, decoded);
    QCOMPARE(decodeQuotedPrintable(encoded), decoded);
}

void CourierSandboxTest::fanCourierImportRefusesRowsWithoutRequiredColumns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("locality") << 20 << QByteArray("1,0,lipsa localitate destinatar");
    QTest::newRow("street") << 21 << QByteArray("1,0,lipsa strada destinatar");
    QTest::newRow("recipient") << 14 << QByteArray("1,0,lipsa nume destinatar");
    QTest::newRow("phone, blanks only") << 16 << QByteArray("1,0,lipsa telefon destinatar");
}

void CourierSandboxTest::fanCourierImportRefusesRowsWithoutRequiredColumns()
{
    QFETCH(int, column);
    QFETCH(QByteArray, reply);
    QMap<int, QByteArray> refused = shipment("Dej");
    // Blanking with two spaces shows that a whitespace-only phone counts as missing; the other
    // rows empty the column.
    refused[column] = QTest::currentDataTag() == QByteArray("phone, blanks only") ? "  " : "";
    // A second, complete row is answered on its own line.
    const QList<MultipartField> import{{"username", "u", MultipartField::QuotedPrintable},
                                       {"client_id", "1", MultipartField::QuotedPrintable},
                                       {"user_pass", "p", MultipartField::QuotedPrintable},
                                       {"fisier", importFile({refused, shipment("Dej")}), MultipartField::CsvFile, "a.csv"}};
    const PlainReply r = m_curl.postMultipart(url("/fancourier/import_awb_integrat.php"), import);
    const QList<QByteArray> lines = r.body.split('\n');
    // One reply line per row: the first is refused in the "1,0," shape, the second succeeds as
    // "2,1,", and only that row's AWB is stored.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], reply);
    QVERIFY(lines[1].startsWith("2,1,"));
    QCOMPARE(m_server->state().all().size(), 1);
}

void CourierSandboxTest::parcelCountsAndWeightsThatAreNoPositiveNumbers_data()
{
    QTest::addColumn<QString>("courier");
    QTest::addColumn<QByteArray>("field"); // FanCourier: the import file's column number
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("refusal"); // empty: the AWB is issued
    // The row tag combines courier, field and value; an empty refusal means the values are valid
    // and one AWB must be issued.
    const auto row = [](const char *courier, const char *field, const char *value, const char *refusal) {
        QTest::addRow("%s %s '%s'", courier, field, value) << courier << QByteArray(field) << QByteArray(value) << refusal;
    };
    // FanCourier: envelopes (4), parcels (5), weight (6)
    row("FanCourier", "5", "doi", "numar de colete invalid");
    row("FanCourier", "5", "1.5", "numar de colete invalid");
    row("FanCourier", "5", "-1", "numar de colete invalid");
    row("FanCourier", "5", "0", "numar de colete invalid"); // and no envelope either
    row("FanCourier", "4", "unu", "numar de plicuri invalid");
    row("FanCourier", "6", "", "greutate invalida");
    row("FanCourier", "6", "0", "greutate invalida");
    row("FanCourier", "6", "0,0", "greutate invalida");
    row("FanCourier", "6", "-2,5", "greutate invalida");
    row("FanCourier", "6", "usor", "greutate invalida");
    // Together with the next two rows this brackets the accepted weights: 0,08 and 99999,5 pass,
    // 100000 is refused.
    row("FanCourier", "6", "100000", "greutate invalida");
    row("FanCourier", "6", "0,08", "");
    row("FanCourier", "6", "99999,5", "");
    // Blanks around the parcel count are accepted.
    row("FanCourier", "5", " 3 ", "");
    row("DPD", "parcelsCount", "doi", "content.parcelsCount: Invalid parcels count");
    row("DPD", "parcelsCount", "", "content.parcelsCount: Invalid parcels count");
    row("DPD", "parcelsCount", "0", "content.parcelsCount: Invalid parcels count");
    // A count this large is refused although it is a positive integer.
    row("DPD", "parcelsCount", "1000000000", "content.parcelsCount: Invalid parcels count");
    row("DPD", "totalWeight", "", "content.totalWeight: Invalid total weight");
    row("DPD", "totalWeight", "0", "content.totalWeight: Invalid total weight");
    row("DPD", "totalWeight", "-1", "content.totalWeight: Invalid total weight");
    row("DPD", "totalWeight", "inf", "content.totalWeight: Invalid total weight");
    row("DPD", "totalWeight", "1e308", "content.totalWeight: Invalid total weight");
    // Unlike the zero and non-finite weights above, a decimal comma is accepted.
    row("DPD", "totalWeight", "2,5", "");
    row("SameDay", "packageNumber", "doi", "packageNumber: This value is not valid.");
    row("SameDay", "packageNumber", "0", "packageNumber: This value is not valid.");
    row("SameDay", "packageWeight", "0", "packageWeight: This value is not valid.");
    row("SameDay", "packageWeight", "-3.5", "packageWeight: This value is not valid.");
    // A blank weight gets its own message, distinct from the one for invalid values.
    row("SameDay", "packageWeight", "", "packageWeight: This value should not be blank.");
    row("SameDay", "packageWeight", "0,01", "");
    row("NemoExpres", "cnt", "doi", "Campul cnt trebuie sa fie un numar intreg de cel putin 1.");
    row("NemoExpres", "cnt", "", "Campul cnt trebuie sa fie un numar intreg de cel putin 1.");
    row("NemoExpres", "cnt", "0", "Campul cnt trebuie sa fie un numar intreg de cel putin 1.");
    row("NemoExpres", "weight", "", "Campul weight trebuie sa fie un numar mai mare de 0.");
    row("NemoExpres", "weight", "0", "Campul weight trebuie sa fie un numar mai mare de 0.");
    // "nan" is refused as a weight like the other non-positive values.
    row("NemoExpres", "weight", "nan", "Campul weight trebuie sa fie un numar mai mare de 0.");
    row("NemoExpres", "cnt", "100", "");
}

// Each service refuses a parcel count or weight that is no positive number in its own refusal
// shape, and issues nothing.
void CourierSandboxTest::parcelCountsAndWeightsThatAreNoPositiveNumbers()
{
    QFETCH(QString, courier);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    QFETCH(QString, refusal);
    PlainReply r;
    if (courier == u"FanCourier") {
        QMap<int, QByteArray> row = shipment("Dej");
        row[field.toInt()] = value;
        r = m_curl.postMultipart(url("/fancourier/import_awb_integrat.php"),
                                 {{"username", "u", MultipartField::QuotedPrintable},
                                  {"client_id", "1", MultipartField::QuotedPrintable},
                                  {"user_pass", "p", MultipartField::QuotedPrintable},
                                  {"fisier", importFile({row}), MultipartField::CsvFile, "a.csv"}});
    } else if (courier == u"DPD") {
        QByteArray query;
        for (const auto &[name, valid] : QList<QPair<QByteArray, QByteArray>>{
                 {"username", "demo"}, {"password", "p"}, {"service_id", "2505"}, {"recipient_name", "Ion"},
                 {"recipientAddressSiteId", "642279132"}, {"recipient_phone", "0722"}, {"parcelsCount", "2"}, {"totalWeight", "3"}})
            query += (query.isEmpty() ? "" : "&") + name + '=' + (name == field ? value : valid).toPercentEncoding();
        r = m_curl.get(url("/dpd/shipment?") + query);
    } else if (courier == u"SameDay") {
        // The create request needs a token, so each SameDay row first authenticates with an empty
        // POST that carries a Content-Length.
        const PlainReply login = m_curl.postEmpty(url("/sameday/api/authenticate"), {"X-AUTH-USERNAME: demo", "X-AUTH-PASSWORD: s"});
        QList<MultipartField> fields = sameDayShipment();
        setField(fields, field, value);
        r = m_curl.postMultipart(url("/sameday/api/awb"), fields, {"X-AUTH-TOKEN: " + json(login.body).value("token").toString().toUtf8()});
    } else {
        QList<MultipartField> fields = nemoShipment();
        setField(fields, field, value);
        r = m_curl.postMultipart(url("/nemo/create_awb"), fields);
    }
    // A transport error would leave the body empty and make the refusal comparison meaningless, so
    // it fails first with libcurl's message.
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(refusalIn(courier, r), refusal);
    // init gives each data row a fresh server, so the count is 1 exactly when this row's values
    // were accepted.
    QCOMPARE(m_server->state().all().size(), refusal.isEmpty() ? 1 : 0);
}

void CourierSandboxTest::dpdAwbLife()
{
    const QByteArray dpd = url("/dpd");
    // The password is percent-encoded, the free texts form-encoded (blank as "+").
    const QByteArray account = "username=demo&password=p%26ss%3D1";
    PlainReply r = m_curl.get(dpd + "/shipment?" + account
                              + "&service_id=2505&cod_amount=12.50&courierServicePayer=SENDER&contents=carti+si+caiete"
                                "&package=BOX&recipient_name=Ion+Popescu&recipient_contact=&recipient_address_country_id=642"
                                "&recipientAddressSiteId=642279132&recipient_address_note=Str.+Lunga+%232"
                                "&recipient_private_person=True&parcelsCount=2&totalWeight=3&recipient_phone=%2B40722000000"
                                "&pickup_date=2026-12-14&shipment_note=Fragil");
    QCOMPARE(r.status, 200L);
    // Checked on the raw bytes because QJsonObject does not keep member order; "id" must be the
    // first member.
    QVERIFY2(r.body.startsWith("{\"id\":\""), r.body.constData());
    const QJsonObject created = json(r.body);
    const QString awb = created.value("id").toString();
    const QJsonArray parcels = created.value("parcels").toArray();
    QCOMPARE(parcels.size(), 2);
    // The first parcel shares the shipment's id, the second has seqNo 2, and the state records
    // both parcel ids in order.
    QCOMPARE(parcels[0].toObject().value("id").toString(), awb);
    QCOMPARE(parcels[1].toObject().value("seqNo").toInt(), 2);
    QCOMPARE(created.value("pickupDate").toString(), QString("2026-12-14"));
    QCOMPARE(created.value("price").toObject().value("currency").toString(), QString("RON"));
    const QString parcel2 = parcels[1].toObject().value("id").toString();
    QCOMPARE(m_server->state().find("DPD", awb)->parcels, QStringList({awb, parcel2}));
    QCOMPARE(m_server->state().find("DPD", awb)->recipient, QString("Ion Popescu"));

    // Refusals: an object whose first member is "error", with status 200.
    r = m_curl.get(dpd + "/shipment?" + account + "&service_id=2505&recipient_name=Ion&recipientAddressSiteId=&recipient_phone=07");
    QCOMPARE(r.status, 200L);
    QCOMPARE(r.body.mid(1, 7), QByteArray("\"error\""));
    QCOMPARE(json(r.body).value("error").toObject().value("context").toString(), QString("recipient.address.siteId"));
    // Empty credentials are refused in the same error shape.
    r = m_curl.get(dpd + "/shipment?username=&password=&service_id=2505&recipientAddressSiteId=1&recipient_name=I&recipient_phone=07");
    QCOMPARE(r.body.mid(1, 7), QByteArray("\"error\""));

    // Label of both parcels; "|" arrives either encoded or as it stands.
    r = m_curl.get(dpd + "/print?" + account + "&format=pdf&paperSize=A6&parcels=" + awb.toUtf8() + "%7C" + parcel2.toUtf8());
    QCOMPARE(r.contentType, QByteArray("application/pdf"));
    verifyPdf(r.body, awb.toUtf8());
    QVERIFY(r.body.contains("(Colet: " + parcel2.toUtf8() + ")"));
    r = m_curl.get(dpd + "/print?" + account + "&format=pdf&paperSize=A6&parcels=" + awb.toUtf8() + "|" + parcel2.toUtf8());
    QVERIFY(r.body.startsWith("%PDF"));
    // An empty parcel list is refused instead of printing an empty label.
    r = m_curl.get(dpd + "/print?" + account + "&format=pdf&paperSize=A6&parcels=");
    QCOMPARE(r.body.mid(1, 7), QByteArray("\"error\""));

    // Cancellation: {} once, then refused; a cancelled shipment's label is refused.
    const QByteArray cancel = dpd + "/shipment/cancel?" + account + "&shipmentId=" + awb.toUtf8() + "&comment=CancelAwb";
    // The first cancellation answers with an empty object; repeating it is refused as already
    // cancelled, and the label then becomes unavailable.
    QCOMPARE(m_curl.get(cancel).body, QByteArray("{}"));
    r = m_curl.get(cancel);
    QCOMPARE(r.body.mid(1, 7), QByteArray("\"error\""));
    QVERIFY(r.body.contains("already cancelled"));
    r = m_curl.get(dpd + "/print?" + account + "&format=pdf&paperSize=A6&parcels=" + awb.toUtf8());
    QCOMPARE(r.body.mid(1, 7), QByteArray("\"error\""));
    // An unknown shipment id is refused as not found.
    QVERIFY(m_curl.get(dpd + "/shipment/cancel?" + account + "&shipmentId=1&comment=CancelAwb").body.contains("not found"));
}

void CourierSandboxTest::sameDayAwbLife()
{
    const QByteArray sd = url("/sameday/");
    const QList<QByteArray> login{"X-AUTH-USERNAME: demo", "X-AUTH-PASSWORD: secret"};
    PlainReply r = m_curl.postEmpty(sd + "api/authenticate", login);
    QCOMPARE(r.status, 200L);
    // expire_at must be a date and a minute-precision time separated by a space.
    QVERIFY(json(r.body).value("expire_at").toString().contains(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$")));
    // The same without a Content-Length header is answered at once, not after a read time-out.
    r = m_curl.postEmpty(sd + "api/authenticate", login, false);
    QCOMPARE(r.status, 200L);
    const QByteArray token = "X-AUTH-TOKEN: " + json(r.body).value("token").toString().toUtf8();
    // Without a password header the login is refused with 401.
    QCOMPARE(m_curl.postEmpty(sd + "api/authenticate", {"X-AUTH-USERNAME: demo"}).status, 401L);

    QList<MultipartField> fields = sameDayShipment();
    r = m_curl.postMultipart(sd + "api/awb", fields, {token});
    QCOMPARE(r.status, 201L);
    const QJsonObject created = json(r.body);
    const QString awb = created.value("awbNumber").toString();
    QVERIFY(awb.startsWith("1SDY"));
    QCOMPARE(created.value("parcels").toArray().size(), 2);
    // Parcel numbers extend the AWB with a three-digit sequence, so the second parcel ends in
    // "002".
    QCOMPARE(created.value("parcels").toArray()[1].toObject().value("awbNumber").toString(), awb + "002");
    QVERIFY(created.value("awbCost").toDouble() > 0);

    // Validation: 400 naming the blank fields; nothing issued. A wrong token: 401.
    fields[0].value.clear();
    fields[15].value.clear();
    r = m_curl.postMultipart(sd + "api/awb", fields, {token});
    QCOMPARE(r.status, 400L);
    // Refused fields appear as keys under errors.children; recipient fields are nested one level
    // deeper under awbRecipient.children.
    const QJsonObject children = json(r.body).value("errors").toObject().value("children").toObject();
    QVERIFY(children.contains("pickupPoint"));
    QVERIFY(children.value("awbRecipient").toObject().value("children").toObject().contains("address"));
    // A token the server never issued gets 401.
    QCOMPARE(m_curl.postMultipart(sd + "api/awb", fields, {"X-AUTH-TOKEN: nope"}).status, 401L);
    QCOMPARE(m_server->state().all().size(), 1);

    // The status moves on with each query.
    const QByteArray status = sd + "api/client/awb/" + awb.toUtf8() + "/status";
    r = m_curl.get(status, {token});
    QCOMPARE(r.status, 200L);
    // The first status query reports "AWB Emis" and the second "Preluat de curier"; every reply
    // also carries summary, parcel status and history members.
    QJsonObject expedition = json(r.body).value("expeditionStatus").toObject();
    QCOMPARE(expedition.value("status").toString(), QString("AWB Emis"));
    // statusDate must be a date and time to the second with a numeric UTC offset such as +0200.
    QVERIFY(expedition.value("statusDate").toString().contains(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d{4}$")));
    for (const char *member : {"expeditionSummary", "parcelsStatus", "expeditionHistory"})
        QVERIFY(json(r.body).contains(member));
    expedition = json(m_curl.get(status, {token}).body).value("expeditionStatus").toObject();
    QCOMPARE(expedition.value("status").toString(), QString("Preluat de curier"));

    // Labels as PDF and HTML, inline.
    r = m_curl.get(sd + "api/awb/download/" + awb.toUtf8() + "/A4/pdf/inline", {token});
    QCOMPARE(r.status, 200L);
    verifyPdf(r.body, awb.toUtf8());
    r = m_curl.get(sd + "api/awb/download/" + awb.toUtf8() + "/A4/html/inline", {token});
    // The HTML label comes with an explicit UTF-8 charset and draws an SVG element along with the
    // AWB text.
    QCOMPARE(r.contentType, QByteArray("text/html; charset=utf-8"));
    QVERIFY(r.body.contains("<svg") && r.body.contains("AWB " + awb.toUtf8()));

    // Deletion: 204 with no body, then the AWB is gone for every request.
    r = m_curl.del(sd + "api/awb/" + awb.toUtf8(), {token});
    QCOMPARE(r.status, 204L);
    QVERIFY(r.body.isEmpty());
    QCOMPARE(m_curl.del(sd + "api/awb/" + awb.toUtf8(), {token}).status, 404L);
    QCOMPARE(m_curl.get(status, {token}).status, 404L);
    QCOMPARE(m_curl.get(sd + "api/awb/download/" + awb.toUtf8() + "/A4/pdf/inline", {token}).status, 404L);
}

void CourierSandboxTest::nemoAwbLife()
{
    const QByteArray nemo = url("/nemo/");
    QList<MultipartField> fields = nemoShipment();
    PlainReply r = m_curl.postMultipart(nemo + "create_awb", fields);
    QCOMPARE(r.status, 200L);
    QJsonObject reply = json(r.body);
    QCOMPARE(reply.value("status").toString(), QString("done"));
    const QByteArray awb = reply.value("data").toObject().value("no").toString().toUtf8();
    // A successful creation is a "done" envelope whose data.no holds the AWB.
    QVERIFY(!awb.isEmpty());

    // Refusals: a failed envelope without data; no key at all is forbidden.
    fields[17].value.clear(); // to_city
    reply = json(m_curl.postMultipart(nemo + "create_awb", fields).body);
    QCOMPARE(reply.value("status").toString(), QString("failed"));
    QVERIFY(!reply.contains("data"));
    // With api_key empty the reply is the bare word "forbidden" rather than a JSON envelope, and
    // neither refused request issued anything.
    fields[0].value.clear();
    r = m_curl.postMultipart(nemo + "create_awb", fields);
    QCOMPARE(r.body, QByteArray("forbidden"));
    QCOMPARE(m_server->state().all().size(), 1);

    // initial -> in_curs -> livrat, then livrat again; the date in seconds since 1970.
    const QByteArray query = "?api_key=k3y&awbno=" + awb;
    // Each query advances the status by one step until "livrat", after which it stays there.
    for (const char *expected : {"initial", "in_curs", "livrat", "livrat"}) {
        const QJsonObject data = json(m_curl.get(nemo + "get_status" + query).body).value("data").toObject();
        QCOMPARE(data.value("status").toString(), QString(expected));
        QVERIFY(data.value("date").toDouble() > 1.7e9);
        // The location is the recipient city sent as to_city.
        QCOMPARE(data.value("location").toString(), QString("Dej"));
    }

    r = m_curl.get(nemo + "print" + query);
    QCOMPARE(r.contentType, QByteArray("text/html; charset=utf-8"));
    QVERIFY(r.body.contains("AWB " + awb));
    verifyPdf(m_curl.get(nemo + "print" + query + "&pdf=true").body, awb);

    // Setting "livrat" is refused here. "anulat" succeeds once, and afterwards both a second
    // cancellation and the PDF print are refused.
    QCOMPARE(json(m_curl.get(nemo + "change_status" + query + "&status=livrat").body).value("status").toString(), QString("failed"));
    QCOMPARE(json(m_curl.get(nemo + "change_status" + query + "&status=anulat").body).value("status").toString(), QString("done"));
    QCOMPARE(json(m_curl.get(nemo + "change_status" + query + "&status=anulat").body).value("status").toString(), QString("failed"));
    QCOMPARE(json(m_curl.get(nemo + "get_status" + query).body).value("data").toObject().value("status").toString(), QString("anulat"));
    QCOMPARE(json(m_curl.get(nemo + "print" + query + "&pdf=true").body).value("status").toString(), QString("failed"));
    // An AWB the server never issued is answered with a failed envelope.
    QCOMPARE(json(m_curl.get(nemo + "get_status?api_key=k3y&awbno=42").body).value("status").toString(), QString("failed"));
}

void CourierSandboxTest::soundFilesOverHttp()
{
    const QByteArray http = "http://127.0.0.1:" + QByteArray::number(m_server->httpPort());
    QSet<QByteArray> bodies;
    // Each file must be served over plain HTTP as audio/mpeg with an ID3 tag and the expected
    // bytes at offset 10.
    for (const char *name : {"beepERR.mp3", "beepOK.mp3", "beepGata.mp3"}) {
        const PlainReply r = m_curl.get(http + "/zubSounds/" + name);
        QCOMPARE(r.status, 200L);
        QCOMPARE(r.contentType, QByteArray("audio/mpeg"));
        QVERIFY(r.body.startsWith("ID3"));
        QCOMPARE(r.body.mid(10, 2), QByteArray("\xFF\xFB"));
        bodies.insert(r.body);
    }
    // Three distinct bodies show that each name maps to its own file.
    QCOMPARE(bodies.size(), 3);
    // The same sounds are served over HTTPS, while an unknown name gets 404.
    QCOMPARE(m_curl.get(url("/zubSounds/beepOK.mp3")).status, 200L);
    QCOMPARE(m_curl.get(url("/zubSounds/other.mp3")).status, 404L);
}

void CourierSandboxTest::knownAwbsAreServedAndNeverIssuedAgain()
{
    SandboxState &state = m_server->state();
    SandboxAwb fan;
    fan.courier = "FanCourier";
    fan.awb = "2004900850001";
    SandboxAwb dpd;
    dpd.courier = "DPD";
    dpd.awb = "80900000002";
    dpd.parcels = {"80900000002", "80900000003"};
    // Registers existing AWBs, including a DPD shipment's parcel numbers, so the server can serve
    // them and skip them when numbering.
    state.know({fan, dpd});
    state.cancel("FanCourier", "2004900850001");
    state.know({fan});  // already known: stays cancelled
    QVERIFY(state.find("FanCourier", "2004900850001")->cancelled);
    // findByParcel maps a parcel number back to the shipment that owns it.
    QCOMPARE(state.findByParcel("DPD", "80900000003")->awb, QString("80900000002"));
    // New numbers continue after the known one: ...0001 is taken, so ...0002 follows.
    QCOMPARE(state.issue("FanCourier", 1, "Ion", "Dej", 15).awb, QString("2004900850002"));
    // DPD 80900000001 would number its second parcel 80900000002 and 80900000003 its first,
    // both taken.
    QCOMPARE(state.issue("DPD", 2, "Ana", "site 1", 11.9).awb, QString("80900000005"));
    // The previous two-parcel shipment 80900000005 also used 80900000006 for its second parcel, so
    // a single-parcel shipment lands on 80900000007.
    QCOMPARE(state.issue("DPD", 1, "Ana", "site 1", 11.9).awb, QString("80900000007"));

    QTemporaryDir dir;
    QFile file(dir.filePath("known.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A known-AWB file is a JSON array of objects with courier, awb and parcels.
    file.write(R"([{"courier":"NemoExpres","awb":"5001234567","parcels":[]}])");
    file.close();
    QVERIFY(state.knowFromFile(file.fileName()));
    QVERIFY(state.find("NemoExpres", "5001234567"));
    // A file that does not exist is reported as false.
    QVERIFY(!state.knowFromFile(dir.filePath("missing.json")));
}

void CourierSandboxTest::stateFileKeepsAwbsAcrossRuns()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("state.json");
    const TestCertificates &certs = TestCertificates::instance();
    QByteArray first, second;
    {
        // This first server lives only inside this block, so it is destroyed before the second one
        // opens the same state file.
        SandboxServer server(file);
        QVERIFY(server.startHttp());
        const SandboxAwb a = server.state().issue("NemoExpres", 1, "Ion", "Dej", 15);
        server.state().issue("DPD", 3, "Ana", "site 1", 11.9);
        // The NemoExpres status is advanced in the first run so that the second run can show it
        // was kept.
        server.state().queryStatus("NemoExpres", a.awb, 2);
        first = a.awb.toUtf8();
    }
    SandboxServer server(file);
    QVERIFY(server.startHttps(certs.certFile(), certs.keyFile()));
    const QByteArray base = "https://127.0.0.1:" + QByteArray::number(server.httpsPort()) + "/nemo/";
    // The status goes on from where the last run left it.
    const QJsonObject data = json(m_curl.get(base + "get_status?api_key=k&awbno=" + first).body).value("data").toObject();
    QCOMPARE(data.value("status").toString(), QString("in_curs"));
    // The three-parcel DPD shipment from the first run still owns parcel 80900000003 after
    // reloading.
    QCOMPARE(server.state().findByParcel("DPD", "80900000003")->recipient, QString("Ana"));
    // New numbers continue the series.
    second = server.state().issue("NemoExpres", 1, "Ion", "Dej", 15).awb.toUtf8();
    QCOMPARE(second.toLongLong(), first.toLongLong() + 1);
    // The first run's three DPD parcels took numbers up to ...0003, so the next shipment gets
    // ...0004.
    QCOMPARE(server.state().issue("DPD", 1, "Ana", "site 1", 11.9).awb, QString("80900000004"));
}

void CourierSandboxTest::programServesUntilTerminated()
{
    const TestCertificates &certs = TestCertificates::instance();
    QProcess program;
    // Port 0 lets the system choose the port, which is then read back from the first line the
    // program prints.
    program.start(COURIER_SANDBOX_PATH, {"--https-port", "0", "--cert", certs.certFile(), "--key", certs.keyFile()});
    QVERIFY(program.waitForStarted());
    QByteArray banner;
    // Reads standard output until a newline arrives, or gives up after 10 seconds without data.
    while (!banner.contains('\n') && program.waitForReadyRead(10000))
        banner += program.readAllStandardOutput();
    const QRegularExpressionMatch m = QRegularExpression("https://127\\.0\\.0\\.1:(\\d+)/").match(QString::fromUtf8(banner));
    QVERIFY2(m.hasMatch(), banner.constData());
    const PlainReply r = m_curl.get("https://127.0.0.1:" + m.captured(1).toUtf8() + "/zubSounds/beepGata.mp3");
    QCOMPARE(r.status, 200L);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QProcess missing;
    // Started without --cert and --key, the program must end at once with exit code 2.
    missing.start(COURIER_SANDBOX_PATH, {"--https-port", "0"});
    QVERIFY(missing.waitForFinished(10000));
    QCOMPARE(missing.exitCode(), 2);
}

QTEST_GUILESS_MAIN(CourierSandboxTest)
#include "tst_couriersandbox.moc"
