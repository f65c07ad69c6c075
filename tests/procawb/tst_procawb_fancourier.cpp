/*
 * Drives the FanCourier procedures of fmxProcAWB against the fake FanCourier service: the
 * one-shipment CSV import, the HTML, PDF and base64 labels, tracking, and cancellation. The import
 * writes a timestamped CSV into the home folder and uploads it as a multipart POST, so its tests
 * check both the file and the request. Helpers build the 35 import fields and read multipart text
 * parts back, letting each test compare requests, written files and register rows against exact
 * expected bytes. The fixture is reset before every test function and data row, starting new fake
 * services.
 */
#include <memory>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include "awb/u_fmxProcAWB.h"
#include "platform/core/CodePage.h"
#include "platform/core/DeploymentSettings.h"
#include "tests/fakes/CsvRecord.h"
#include "tests/procawb/ProcAwbFixture.h"
#include "tests/support/TestFixture.h"

using namespace Qt::Literals::StringLiterals;

namespace
{
    const QString clientId = QStringLiteral("7032158");
    const QString user = QStringLiteral("fan.user");
    // The password holds '=', a blank and a non-ASCII letter, so both encodings it travels in can
    // be seen: quoted-printable in multipart text parts, percent-encoding in form bodies.
    const QString pass = QStringLiteral("p=ss ă");
    // The quoted-printable form of pass in UTF-8: '=' becomes =3D, the non-ASCII letter becomes
    // its two UTF-8 bytes as =XX pairs, and the blank stays as it is.
    const QByteArray passQp = "p=3Dss =C4=83";
    const QString awb = QStringLiteral("2004900850011");

    // The exact header lines, in this order, that every multipart text part must carry.
    QList<QByteArray> textPartHeaders(const QByteArray &name)
    {
        return {"Content-Disposition: form-data; name=\"" + name + '"', "Content-Type: text/plain",
                "Content-Transfer-Encoding: quoted-printable"};
    }

    // The names and the quoted-printable values of a multipart request's text parts (every
    // part but a file part), in order, after checking each one's headers.
    QStringList textParts(const RecordedRequest &r)
    {
        QStringList out;
        for (const RecordedPart &part : r.parts()) {
            const QByteArray disposition = part.header("Content-Disposition");
            if (disposition.contains("; filename="))
                continue;
            // Takes the text that starts six characters past the match (the length of name=") and
            // runs up to the next double quote.
            const QByteArray name = disposition.mid(disposition.indexOf("name=\"") + 6).split('"').first();
            // On the first part with other headers, the result is a single message listing them,
            // so the caller's comparison fails and shows what was actually sent.
            if (part.headerLines != textPartHeaders(name))
                return {QStringLiteral("bad part headers: ") + QString::fromUtf8(part.headerLines.join(" / "))};
            // The value is kept as sent, still quoted-printable, which is why callers compare the
            // password part with passQp.
            out << QString::fromUtf8(name + '=' + part.data);
        }
        return out;
    }

    // The request went over HTTP/1.1: the client offered nothing else in the TLS handshake.
    const QList<QByteArray> http11Only{"http/1.1"};

    // Builds the 35 import fields of a standard shipment, empty except for the fixed ones, with
    // judet, localitate and observatii filling fields 18, 19 and 11. Field 5 holds a comma and
    // field 13 holds Romanian letters, so quoting and code-page conversion show in every file.
    QStringList shipment(const QString &judet = QStringLiteral("Cluj"), const QString &localitate = QStringLiteral("Cluj-Napoca"),
                         const QString &observatii = QString())
    {
        QStringList f(35);
        f[0] = QStringLiteral("Standard");
        f[3] = QStringLiteral("0");
        f[4] = QStringLiteral("2");
        f[5] = QStringLiteral("3,5");
        f[6] = QStringLiteral("expeditor");
        f[11] = observatii;
        f[13] = QStringLiteral("Ion Ţăran");
        f[15] = QStringLiteral("0740 000 000");
        f[18] = judet;
        f[19] = localitate;
        f[20] = QStringLiteral("Str. Lungă 1");
        return f;
    }

    // Passes list entries 0 to 34 positionally after the account arguments, so the list must hold
    // at least 35 entries.
    QString import(const QString &url, const QStringList &f)
    {
        return fmxProcAWB->fncFanCourierScrieAWB(clientId, user, pass, url, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7],
                                                 f[8], f[9], f[10], f[11], f[12], f[13], f[14], f[15], f[16], f[17],
                                                 f[18], f[19], f[20], f[21], f[22], f[23], f[24], f[25], f[26], f[27],
                                                 f[28], f[29], f[30], f[31], f[32], f[33], f[34]);
    }
}

// FanCourier: import of a one-shipment CSV, labels, tracking and cancellation.
class ProcAwbFanCourierTest : public QObject
{
    Q_OBJECT

    TestFixture<ProcAwbFixture> f;

    // Import files in the home folder, sorted by name. Names carry the call's timestamp, so name
    // order follows call order.
    QStringList csvFiles() const { return QDir(f->home.path()).entryList({"ruvek*awb.csv"}, QDir::Files, QDir::Name); }

private slots:
    void initTestCase() { f.create(); }
    void init() { f.reset(); }
    void cleanupTestCase() { f.release(); }

    // Each value is wrapped in double quotes with inner quotes doubled. Commas, semicolons and
    // CRLF stay unchanged inside the quotes, and an empty value still gets its pair of quotes.
    void csvField_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("empty") << "" << "\"\"";
        QTest::newRow("quotes doubled") << "a \"b\" c" << "\"a \"\"b\"\" c\"";
        QTest::newRow("comma and semicolon kept") << "a,b;c" << "\"a,b;c\"";
        QTest::newRow("line break kept") << "a\r\nb" << "\"a\r\nb\"";
    }
    void csvField()
    {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QCOMPARE(fmxProcAWB->fncZUBsirCSV(value), field);
    }

    void importRequestAndFile()
    {
        const QDateTime before = QDateTime::currentDateTime();
        const QString reply = import(f->fan->baseUrl(), shipment());
        const QDateTime after = QDateTime::currentDateTime();
        // The fake's default reply to an import comes back unchanged as the result.
        QCOMPARE(reply, QStringLiteral("1,1,2004900850011,15"));

        // named from the local time of the call, down to the millisecond
        const QStringList files = csvFiles();
        QCOMPARE(files.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^ruvek\\d{17}awb\\.csv$")).match(files[0]).hasMatch());
        // Skips the five letters of "ruvek" and reads the 17 digits as yyyyMMddHHmmsszzz
        // (4+2+2+2+2+2+3). The parsed stamp must fall between the times taken around the call.
        const QDateTime stamp = QDateTime::fromString(files[0].mid(5, 17), QStringLiteral("yyyyMMddHHmmsszzz"));
        QVERIFY2(stamp.isValid() && before <= stamp && stamp <= after, qPrintable(files[0]));
        const QByteArray expected =
            ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n"
            "\"Standard\",\"\",\"\",\"0\",\"2\",\"3,5\",\"expeditor\",\"\",\"\",\"\",\"\",\"\",\"\",\"Ion \xDE\xE3ran\",\"\","
            "\"0740 000 000\",\"\",\"\",\"Cluj\",\"Cluj-Napoca\",\"Str. Lung\xE3 1\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
            "\"\",\"\",\"\",\"\",\"\"\r\n";
        QCOMPARE(f->fileBytes(files[0]), expected);

        const RecordedRequest r = f->fan->lastRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QByteArray("/import_awb_integrat.php"));
        QCOMPARE(r.query, QByteArray());
        QCOMPARE(f->fan->alpnOffered(), http11Only);
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        // Content-Length is present and equals the body size, so the upload is sent in one piece
        // rather than chunked.
        QCOMPARE(r.header("Content-Length"), QByteArray::number(r.body.size()));
        const QList<RecordedPart> parts = r.parts();
        // Three text parts in a fixed order, then the file part named fisier, which carries the
        // file's own name and its bytes unchanged.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(textParts(r), (QStringList{"username=fan.user", "client_id=7032158", "user_pass=" + QString::fromUtf8(passQp)}));
        QCOMPARE(parts[3].headerLines,
                 (QList<QByteArray>{"Content-Disposition: form-data; name=\"fisier\"; filename=\"" + files[0].toUtf8() + '"',
                                    "Content-Type: text/csv", "Content-Transfer-Encoding: binary"}));
        QCOMPARE(parts[3].data, expected);
    }

    void importLine_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("line2");
        const QString tail = QStringLiteral(",\"\"").repeated(14);
        const QString head = QStringLiteral("\"Standard\",\"\",\"\",\"0\",\"2\",\"3,5\",\"expeditor\",\"\",\"\",\"\",\"\",");
        const QString recipient = QStringLiteral(",\"\",\"Ion Ţăran\",\"\",\"0740 000 000\",\"\",\"\",");
        // When judet is exactly "Bucuresti", localitate is written as "Bucuresti" too. A different
        // case or a trailing blank leaves both fields as given.
        QTest::newRow("Bucharest rule") << shipment("Bucuresti", "Sector 3")
                                        << head + "\"\"" + recipient + "\"Bucuresti\",\"Bucuresti\",\"Str. Lungă 1\"" + tail;
        QTest::newRow("lower-case county kept") << shipment("bucuresti", "Sector 3")
                                                << head + "\"\"" + recipient + "\"bucuresti\",\"Sector 3\",\"Str. Lungă 1\"" + tail;
        QTest::newRow("county with trailing blank kept")
            << shipment("Bucuresti ", "Sector 3") << head + "\"\"" + recipient + "\"Bucuresti \",\"Sector 3\",\"Str. Lungă 1\"" + tail;
        // every field distinct: each parameter lands in its own column, in order
        QStringList distinct;
        // v01 to v35: each value names its own column, so any shift or swap between parameters
        // shows in the line.
        for (int i = 1; i <= 35; ++i)
            distinct << QStringLiteral("v%1").arg(i, 2, 10, QLatin1Char('0'));
        QStringList distinctQuoted;
        for (const QString &value : distinct)
            distinctQuoted << u'"' + value + u'"';
        QTest::newRow("35 distinct fields in order") << distinct << distinctQuoted.join(u',');
        // The remark's comma stays inside the quotes, and its quotes are doubled.
        QTest::newRow("quoted word and comma in remark")
            << shipment("Cluj", "Dej", "fragil, \"atentie\"")
            << head + "\"fragil, \"\"atentie\"\"\"" + recipient + "\"Cluj\",\"Dej\",\"Str. Lungă 1\"" + tail;
    }
    void importLine()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, line2);
        import(f->fan->baseUrl(), fields);
        const QByteArray expected = QString(29, u',').toLatin1() + "\r\n" + encodeText(line2, QStringLiteral("WINDOWS-1250")) + "\r\n";
        QCOMPARE(f->fileBytes(csvFiles().first()), expected);
    }

    // Characters whose look-alike is a plain double quote where the code page lacks them
    // (fullwidth and reversed quotes; the curly quotes under ISO-8859-2), beside real ones:
    // line 2 still splits into its 35 fields, each in its place, holding the text written.
    void importLookAlikeQuotes_data()
    {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("address");
        // The expected texts are what reading the file back gives, not what was written: each
        // look-alike appears as the character the code page turned it into.
        QTest::newRow("WINDOWS-1250: curly quotes kept")
            << "WINDOWS-1250" << u"Alfa \"Beta\" \"Gama\" \u201CDelta\u201D \"Epsilon\" SRL"_s
            << u"\u201CIon\u201D \"Pop\", \"x \"y"_s << u"Str. \"Mare\" nr. \u201C7\u201D, \"bl\" \"A\""_s;
        QTest::newRow("ISO-8859-2: every quote plain")
            << "ISO-8859-2" << u"Alfa \"Beta\" \"Gama\" \"Delta\" \"Epsilon\" SRL"_s << u"\"Ion\" \"Pop\", \"x \"y"_s
            << u"Str. \"Mare\" nr. \"7\", \"bl\" \"A\""_s;
    }
    void importLookAlikeQuotes()
    {
        QFETCH(QString, codePage);
        QFETCH(QString, recipient);
        QFETCH(QString, contact);
        QFETCH(QString, address);
        // The code page is a deployment setting that the call reads when it runs, so changing the
        // current settings here changes how this file is encoded.
        DeploymentSettings settings = DeploymentSettings::current();
        settings.codePage = codePage;
        DeploymentSettings::setCurrent(settings);

        QStringList fields = shipment();
        // Fields 13, 14 and 20 mix fullwidth (U+FF02), reversed (U+201F) and curly (U+201C,
        // U+201D) quotes with plain ones. Some quotes are unbalanced, as in x "y.
        fields[13] = u"Alfa \uFF02Beta\uFF02 \u201FGama\u201F \u201CDelta\u201D \"Epsilon\" SRL"_s;
        fields[14] = u"\u201CIon\u201D \uFF02Pop\uFF02, \u201Fx \"y"_s;
        fields[20] = u"Str. \uFF02Mare\uFF02 nr. \u201C7\u201D, \u201Fbl\u201F \"A\""_s;
        import(f->fan->baseUrl(), fields);

        const QByteArray file = f->fileBytes(csvFiles().first());
        QCOMPARE(f->fan->lastRequest().parts().value(3).data, file);  // the file sent is the file written
        // Splitting on LF gives three pieces: the header line, the record, and the empty rest
        // after the final LF. No field here holds a line break, so any extra piece would be a
        // stray one.
        const QList<QByteArray> lines = file.split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QByteArray(29, ',') + '\r');
        QVERIFY(lines[1].endsWith('\r') && lines[2].isEmpty());
        // The record, without its CR, must parse as a quoted CSV record. A look-alike turned into
        // a plain but undoubled quote would break the quoting and make this parse fail.
        const std::optional<QList<QByteArray>> split = splitQuotedCsvRecord(lines[1].chopped(1));
        QVERIFY2(split, lines[1].constData());
        QStringList read;
        // Each raw field is decoded with the row's code page. The 35 results must equal the
        // shipment with the three expected texts in place.
        for (const QByteArray &field : *split)
            read << decodeText(field, codePage);
        QStringList expected = shipment();
        expected[13] = recipient;
        expected[14] = contact;
        expected[20] = address;
        QCOMPARE(read, expected);
    }

    void importFileRomanianLetters()
    {
        // comma-below letters, which WINDOWS-1250 lacks, go as their cedilla look-alikes
        QStringList fields = shipment();
        // Letters with a comma below, in both capital and small forms.
        fields[13] = QStringLiteral("Ștefan Brașov Țară");
        import(f->fan->baseUrl(), fields);
        const QByteArray bytes = f->fileBytes(csvFiles().first());
        // Checked twice: first the exact bytes in the file, then the decoded text, which must be
        // spelled with cedilla letters.
        QVERIFY2(bytes.contains("\"\xAAtefan Bra\xBAov \xDE\x61r\xE3\""), bytes.constData());
        QVERIFY(decodeText(bytes, QStringLiteral("WINDOWS-1250")).contains(QStringLiteral("\"Ştefan Braşov Ţară\"")));
    }

    void importEdgeFiles()
    {
        // all fields empty: 35 pairs of quotes; a line break splits line 2 inside its quotes
        QStringList empty(35);
        import(f->fan->baseUrl(), empty);
        QStringList withBreak = shipment();
        withBreak[11] = QStringLiteral("etaj 2\r\ninterfon 5");
        import(f->fan->baseUrl(), withBreak);

        const QStringList files = csvFiles();
        QCOMPARE(files.size(), 2);  // two calls, two files, none removed
        QStringList pairs(35, QStringLiteral("\"\""));
        // The empty list gives 35 pairs of quotes joined by commas, after the usual 29-comma first
        // line.
        QCOMPARE(f->fileBytes(files[0]), QString(29, u',').toLatin1() + "\r\n" + pairs.join(u',').toLatin1() + "\r\n");
        QVERIFY(f->fileBytes(files[1]).contains(",\"etaj 2\r\ninterfon 5\","));
        QCOMPARE(f->fan->requestCount(), 2);
    }

    // The fake answers the upload with a refusal text. Statuses below 400 return that text as the
    // result; 400 and above raise the status line.
    void importFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("refusal reply returned") << 200 << QString();
        QTest::newRow("399 returned") << 399 << QString();
        QTest::newRow("400") << 400 << "HTTP/1.1 400 Bad Request";
        QTest::newRow("500") << 500 << "HTTP/1.1 500 Internal Server Error";
    }
    void importFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        f->fan->reply("POST", "/import_awb_integrat.php", {status, "text/plain", "1,0,lipsa strada destinatar"});
        QString reply;
        QCOMPARE(ProcAwbFixture::errorOf([&] { reply = import(f->fan->baseUrl(), shipment()); }), error);
        if (error.isEmpty())
            QCOMPARE(reply, QStringLiteral("1,0,lipsa strada destinatar"));
        // The CSV is written before the upload and kept whatever the outcome.
        QCOMPARE(csvFiles().size(), 1);  // the file stays
    }

    void importConnectionRefused()
    {
        // A local address at refusedPort(), where the call must fail to connect; the import file
        // is still written first.
        const QString error = ProcAwbFixture::errorOf(
            [&] { import(QStringLiteral("https://127.0.0.1:%1").arg(refusedPort()), shipment()); });
        QVERIFY2(error.contains(QLatin1String("Couldn't connect to server")), qPrintable(error));
        QCOMPARE(csvFiles().size(), 1);
    }

    // The read timeout is cut to 1 second for this call and restored before the checks.
    void importToSilentServerGivesUpWithinReadTimeout()
    {
        SilentServer silent;
        const HttpTimeouts saved = fmxProcAWB->httpTimeouts;
        fmxProcAWB->httpTimeouts.readSeconds = 1;
        QElapsedTimer timer;
        timer.start();
        const QString error = ProcAwbFixture::errorOf([&] { import(silent.baseUrl(), shipment()); });
        const qint64 elapsed = timer.elapsed();
        fmxProcAWB->httpTimeouts = saved;
        QVERIFY2(error.startsWith(QLatin1String("Operation too slow")), qPrintable(error));
        // The 4.5-second bound leaves room for connecting and the TLS handshake on top of the
        // 1-second read limit. It fails any call that waits on the silent server much longer.
        QVERIFY2(elapsed < 4500, qPrintable(QString::number(elapsed)));  // an upload once took six seconds more
        QCOMPARE(csvFiles().size(), 1);
    }

    void unwritableHomeFolder()
    {
        // a home folder that cannot exist: the file system's error, and nothing is sent
        const QByteArray home = qgetenv("XDG_DATA_HOME");
        // /dev/null is not a directory, so nothing can be created under it. The procedures take
        // the home folder from XDG_DATA_HOME when they run, as the paths in the expected messages
        // show.
        qputenv("XDG_DATA_HOME", "/dev/null/home");
        const QString importError = ProcAwbFixture::errorOf([&] { import(f->fan->baseUrl(), shipment()); });
        const QString labelError = ProcAwbFixture::errorOf(
            [&] { fmxProcAWB->fncFanCourierPrintAWB(clientId, user, pass, f->fan->baseUrl(), awb); });
        // Restored before the checks, so later tests get the real home folder back even if a check
        // fails.
        qputenv("XDG_DATA_HOME", home);
        QVERIFY2(importError.startsWith(QLatin1String("Cannot write file /dev/null/home/ruvek")), qPrintable(importError));
        // The label request goes out first, and the call fails only when writing awb.pdf.
        QVERIFY2(labelError.startsWith(QLatin1String("Cannot write file /dev/null/home/awb.pdf")), qPrintable(labelError));
        QCOMPARE(f->fan->requestCount(), 1);  // the label's request only: the import sent nothing
    }

    // Two pages that differ in one word's encoding and in their declared charset. Both must
    // produce the same file, so the reply is read by its charset before being written in the code
    // page.
    void htmlLabel_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("windows-1250 page") << QByteArray("text/html; charset=windows-1250") << FakeFanCourier::labelHtml();
        QByteArray utf8 = FakeFanCourier::labelHtml();
        utf8.replace("\xDE\x61r\xE3", "\xC5\xA2\x61r\xC4\x83");
        QTest::newRow("utf-8 page") << QByteArray("text/html; charset=utf-8") << utf8;
    }
    void htmlLabel()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, page);
        f->fan->reply("POST", "/view_awb_integrat.php", {200, contentType, page});
        const QString path = fmxProcAWB->fncFanCourierPrintAWB_html(clientId, user, pass, f->fan->baseUrl(), awb);
        // The page is written to awb.html in the home folder.
        QCOMPARE(path, f->homeFile("awb.html"));

        const RecordedRequest r = f->fan->lastRequest();
        QCOMPARE(r.method + ' ' + r.path, QByteArray("POST /view_awb_integrat.php"));
        // The multipart label request also carries a Content-Length equal to its body.
        QCOMPARE(r.header("Content-Length"), QByteArray::number(r.body.size()));
        // Label requests send nr first, then username, user_pass and client_id, an order unlike
        // the import's.
        QCOMPARE(textParts(r), (QStringList{"nr=" + awb, "username=fan.user", "user_pass=" + QString::fromUtf8(passQp),
                                            "client_id=7032158"}));

        const QByteArray base = f->fan->baseUrl().toLatin1();
        const QByteArray expected = "<html><head><link href=\"" + base + "/css/awb.css\" rel=\"stylesheet\"></head><body>"
                                    "<img src=\"" + base + "/img/logo.png\"><img src=\"" + base + "/img/fan.png\">"
                                    "<img src='img/single.png'>"
                                    "<img src=\"" + base + "/bar_code_integrat.php?awb=2004900850011\">"
                                    "<img src=\"https://old.example/" + base + "/bar_code_integrat.php?x=1\">"
                                    "<p>\xDE\x61r\xE3</p></body></html>\r\n";
        QCOMPARE(f->fileBytes("awb.html"), expected);
    }

    // Characters the code page lacks whose look-alikes are "<", ">", "&" or quotes reach the
    // page as character references: the markup stays as FanCourier sent it.
    void htmlLabelCharactersTheCodePageLacks_data()
    {
        // Curly quotes are bytes under WINDOWS-1250 and character references under ISO-8859-2. ș
        // is a reference in both code pages, while Ţ goes as one byte. The fullwidth ampersand
        // becomes a reference, and the "amp;" text after it stays as sent.
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("WINDOWS-1250")
            << "WINDOWS-1250"
            << QByteArray("<p title=\"&#xFF02;a&#xFF02; &#x201F;b&#x201F;\">&#xFF1C;b&#xFF1E; &#xFF06;amp; \x93" "c\x94 &#x219; \xDE"
                          "</p><img alt='It&#xFF07;s'>\r\n");
        QTest::newRow("ISO-8859-2")
            << "ISO-8859-2"
            << QByteArray("<p title=\"&#xFF02;a&#xFF02; &#x201F;b&#x201F;\">&#xFF1C;b&#xFF1E; &#xFF06;amp; &#x201C;c&#x201D; &#x219; \xDE"
                          "</p><img alt='It&#xFF07;s'>\r\n");
    }
    void htmlLabelCharactersTheCodePageLacks()
    {
        QFETCH(QString, codePage);
        QFETCH(QByteArray, written);
        DeploymentSettings settings = DeploymentSettings::current();
        settings.codePage = codePage;
        DeploymentSettings::setCurrent(settings);
        const QString page = u"<p title=\"\uFF02a\uFF02 \u201Fb\u201F\">\uFF1Cb\uFF1E \uFF06amp; \u201Cc\u201D \u0219 \u0162</p>"
                             u"<img alt='It\uFF07s'>"_s;
        // Sent as UTF-8, so every character arrives intact and only the writing step decides its
        // form.
        f->fan->reply("POST", "/view_awb_integrat.php", {200, "text/html; charset=utf-8", page.toUtf8()});
        fmxProcAWB->fncFanCourierPrintAWB_html(clientId, user, pass, f->fan->baseUrl(), awb);
        QCOMPARE(f->fileBytes("awb.html"), written);
    }

    // The first call gets the fake's default page. The second reply replaces the file rather than
    // adding to it, and CRLF is added after the body.
    void htmlLabelTwiceKeepsSecond()
    {
        fmxProcAWB->fncFanCourierPrintAWB_html(clientId, user, pass, f->fan->baseUrl(), awb);
        f->fan->reply("POST", "/view_awb_integrat.php", {200, "text/html", "second"});
        fmxProcAWB->fncFanCourierPrintAWB_html(clientId, user, pass, f->fan->baseUrl(), awb);
        QCOMPARE(f->fileBytes("awb.html"), QByteArray("second\r\n"));
    }

    // Both label kinds: an error status raises the status line, and no file is created.
    void labelErrorsWriteNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        QTest::newRow("html 404") << "/view_awb_integrat.php" << "awb.html" << 404;
        QTest::newRow("pdf 500") << "/view_awb_integrat_pdf.php" << "awb.pdf" << 500;
    }
    void labelErrorsWriteNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(int, status);
        f->fan->reply("POST", path, {status, "text/plain", "nu"});
        const QString error = ProcAwbFixture::errorOf([&] {
            if (file == QLatin1String("awb.html"))
                fmxProcAWB->fncFanCourierPrintAWB_html(clientId, user, pass, f->fan->baseUrl(), awb);
            else
                fmxProcAWB->fncFanCourierPrintAWB(clientId, user, pass, f->fan->baseUrl(), awb);
        });
        QCOMPARE(error, status == 404 ? QStringLiteral("HTTP/1.1 404 Not Found") : QStringLiteral("HTTP/1.1 500 Internal Server Error"));
        // No file at all, not even an empty one.
        QVERIFY(!f->fileExists(file));
    }

    void pdfLabel()
    {
        // The body is stored as sent, whatever its content type; nothing checks that it is a PDF.
        f->fan->reply("POST", "/view_awb_integrat_pdf.php", {200, "text/plain", "not a pdf, stored anyway"});
        const QString path = fmxProcAWB->fncFanCourierPrintAWB(clientId, user, pass, f->fan->baseUrl(), awb);
        QCOMPARE(path, f->homeFile("awb.pdf"));
        QCOMPARE(f->fileBytes("awb.pdf"), QByteArray("not a pdf, stored anyway"));
        const RecordedRequest r = f->fan->lastRequest();
        QCOMPARE(r.method + ' ' + r.path, QByteArray("POST /view_awb_integrat_pdf.php"));
        QCOMPARE(textParts(r), (QStringList{"nr=" + awb, "username=fan.user", "user_pass=" + QString::fromUtf8(passQp),
                                            "client_id=7032158"}));
    }

    void base64Label()
    {
        // The 100 extra bytes lengthen the reply, so its base64 text needs several lines.
        QByteArray pdf = fakePdf("FanCourier");
        pdf += QByteArray(100, 'x');
        f->fan->reply("POST", "/view_awb_integrat_pdf.php", {200, "application/pdf", pdf});
        // pURL is ignored: the fixed address answers
        const QString b64 = fmxProcAWB->fncFanCourierPrintAWBb64(clientId, user, pass, QStringLiteral("https://ignored.invalid"), awb);
        // The base64 text is split into 76-character lines joined by CRLF. The last line may be
        // shorter and nothing follows it. Joining the lines must decode back to the exact reply
        // body.
        const QStringList lines = b64.split(QStringLiteral("\r\n"));
        QVERIFY(lines.size() > 1);
        for (int i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(lines[i].size(), 76);
        QVERIFY(!b64.endsWith(u'\n'));
        QCOMPARE(QByteArray::fromBase64(QString(b64).remove(QStringLiteral("\r\n")).toLatin1()), pdf);

        const RecordedRequest r = f->fan->lastRequest();
        QCOMPARE(r.method + ' ' + r.path, QByteArray("POST /view_awb_integrat_pdf.php"));
        // Unlike the other label procedures, this one posts a form-urlencoded body. The password's
        // '=' becomes %3D, its blank '+', and its non-ASCII letter the percent-encoded UTF-8
        // bytes.
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(r.body, QByteArray("username=fan.user&user_pass=p%3Dss+%C4%83&client_id=7032158&nr=2004900850011"));
    }

    // 201 and 404 raise a message naming the procedure and the status; 503 raises the status line
    // after a fixed prefix.
    void base64Failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("201") << 201 << "Err: fncFanCourierPrintAWBb64 , StatusCode=201";
        QTest::newRow("404") << 404 << "Err: fncFanCourierPrintAWBb64 , StatusCode=404";
        QTest::newRow("503") << 503 << "err. la preluare AWB de la FanCourier=HTTP/1.1 503 Service Unavailable";
    }
    void base64Failures()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        f->fan->reply("POST", "/view_awb_integrat_pdf.php", {status, "text/plain", "x"});
        QCOMPARE(ProcAwbFixture::errorOf([&] { fmxProcAWB->fncFanCourierPrintAWBb64(clientId, user, pass, QString(), awb); }), error);
    }

    void base64ConnectionRefused()
    {
        DeploymentSettings settings = DeploymentSettings::current();
        // fanCourierBase is the fixed address the base64 label is fetched from. Pointing it at a
        // refused port gives a connection failure behind the procedure's prefix.
        settings.fanCourierBase = QStringLiteral("https://127.0.0.1:%1").arg(refusedPort());
        DeploymentSettings::setCurrent(settings);
        const QString error = ProcAwbFixture::errorOf([&] { fmxProcAWB->fncFanCourierPrintAWBb64(clientId, user, pass, QString(), awb); });
        QVERIFY2(error.startsWith(QLatin1String("err. la preluare AWB de la FanCourier=Failed to connect")), qPrintable(error));
    }

    void status()
    {
        // two accounts with different addresses are both asked at the fixed address; the
        // register is only read from, never written
        f->addAwb(awb, QStringLiteral("Fan Courier"));
        const QStringList rows = f->registerRows();
        for (const QString &url : {QStringLiteral("https://a.invalid"), QStringLiteral("https://b.invalid")})
            QCOMPARE(fmxProcAWB->fncFanCourierGetStatusAWB(clientId, user, pass, url, awb),
                     QStringLiteral("1,AWB-ul a fost inregistrat de catre clientul expeditor."));
        // Two calls, two requests: the status is asked of the service each time.
        QCOMPARE(f->fan->requestCount(), 2);
        const RecordedRequest r = f->fan->lastRequest();
        QCOMPARE(r.method + ' ' + r.path, QByteArray("POST /awb_tracking_integrat.php"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // The form body adds AWB and display_mode=3 after the credentials.
        QCOMPARE(r.body, QByteArray("username=fan.user&user_pass=p%3Dss+%C4%83&client_id=7032158&AWB=2004900850011&display_mode=3"));
        QCOMPARE(f->fan->alpnOffered(), http11Only);
        QCOMPARE(f->registerRows(), rows);

        // An empty 200 reply is not an error: the call returns a fixed message naming the status.
        f->fan->reply("POST", "/awb_tracking_integrat.php", {200, "text/plain", ""});
        QCOMPARE(fmxProcAWB->fncFanCourierGetStatusAWB(clientId, user, pass, QString(), awb),
                 QStringLiteral("raspunsul curierului a fost gol (StatusCode = 200)"));
    }

    // 201 and 404 raise a message naming the procedure and the status; 500 raises the status line.
    void statusFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("201") << 201 << "Err: fncFanCourierGetStatusAWB , StatusCode=201";
        QTest::newRow("404") << 404 << "Err: fncFanCourierGetStatusAWB , StatusCode=404";
        QTest::newRow("500") << 500 << "HTTP/1.1 500 Internal Server Error";
    }
    void statusFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        f->fan->reply("POST", "/awb_tracking_integrat.php", {status, "text/plain", "x"});
        QCOMPARE(ProcAwbFixture::errorOf([&] { fmxProcAWB->fncFanCourierGetStatusAWB(clientId, user, pass, QString(), awb); }), error);
    }

    // Only a 200 reply reading exactly "<awb> DELETED" counts: the AWB leaves the register and the
    // result is OK. Any other 200 body, even with a trailing line break or in lower case, returns
    // the error text and keeps the row. 404 and 500 raise the status line.
    void cancel_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("removed");
        QTest::newRow("confirmed") << 200 << QByteArray("2004900850011 DELETED") << "OK" << QString() << true;
        QTest::newRow("line break after") << 200 << QByteArray("2004900850011 DELETED\n")
                                          << "Eroare la stergere AWB = 2004900850011" << QString() << false;
        QTest::newRow("lower case") << 200 << QByteArray("2004900850011 deleted")
                                    << "Eroare la stergere AWB = 2004900850011" << QString() << false;
        QTest::newRow("refused") << 200 << QByteArray("Error awb number.")
                                 << "Eroare la stergere AWB = 2004900850011" << QString() << false;
        QTest::newRow("empty") << 200 << QByteArray() << "Eroare la stergere AWB = 2004900850011" << QString() << false;
        QTest::newRow("client error status") << 404 << QByteArray("2004900850011 DELETED") << QString()
                                             << "HTTP/1.1 404 Not Found" << false;
        QTest::newRow("error status") << 500 << QByteArray("2004900850011 DELETED") << QString()
                                      << "HTTP/1.1 500 Internal Server Error" << false;
    }
    void cancel()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, result);
        QFETCH(QString, error);
        QFETCH(bool, removed);
        f->addAwb(awb, QStringLiteral("Fan Courier"));
        // A second Fan Courier AWB that must stay in the register in every row.
        f->addAwb(QStringLiteral("2004900850012"), QStringLiteral("Fan Courier"));
        f->fan->reply("POST", "/delete_awb_integrat.php", {status, "text/html", reply});
        // Left empty when the call raises, which is why result is empty in the error-status rows.
        QString returned;
        QCOMPARE(ProcAwbFixture::errorOf([&] { returned = fmxProcAWB->fncFanCourierStergeAWB(clientId, user, pass, f->fan->baseUrl(), awb); }),
                 error);
        QCOMPARE(returned, result);
        QCOMPARE(f->inRegister(awb), !removed);
        QVERIFY(f->inRegister(QStringLiteral("2004900850012")));
        // A message dialog appears only when a 200 reply came back but was not a confirmation. An
        // empty body is shown as the empty-reply text.
        const bool messageShown = error.isEmpty() && !removed;
        const QString shownReply = reply.isEmpty() ? QStringLiteral("raspunsul curierului a fost gol (StatusCode = 200)")
                                                   : QString::fromUtf8(reply);
        QCOMPARE(f->dialogs.messages,
                 messageShown ? QStringList{"Mesaj de la FanCourier la stergerea AWB=" + shownReply} : QStringList());

        const RecordedRequest r = f->fan->lastRequest();
        QCOMPARE(r.method + ' ' + r.path, QByteArray("POST /delete_awb_integrat.php"));
        // Cancel requests send username, client_id and user_pass, then AWB.
        QCOMPARE(textParts(r), (QStringList{"username=fan.user", "client_id=7032158", "user_pass=" + QString::fromUtf8(passQp),
                                            "AWB=" + awb}));
    }

    void cancelRegisterFailureNamesTheAwb()
    {
        f->addAwb(awb, QStringLiteral("Fan Courier"));
        // Renaming the database function makes the register removal fail after the fake has
        // confirmed the cancel.
        f->db.sql(QStringLiteral("ALTER FUNCTION o_awb_sterge(text) RENAME TO o_awb_sterge_x"));
        const QString error = ProcAwbFixture::errorOf([&] { fmxProcAWB->fncFanCourierStergeAWB(clientId, user, pass, f->fan->baseUrl(), awb); });
        // Renamed back before the checks, so later tests find the function even if a check fails.
        f->db.sql(QStringLiteral("ALTER FUNCTION o_awb_sterge_x(text) RENAME TO o_awb_sterge"));
        // The message says the AWB was cancelled at the courier yet stayed in the register,
        // followed by the database error, which mentions the function.
        QVERIFY2(error.startsWith(QStringLiteral("AWB 2004900850011 a fost anulat la FanCourier, dar a ramas in registru: ")), qPrintable(error));
        QVERIFY2(error.contains(QLatin1String("o_awb_sterge")), qPrintable(error));
        QVERIFY(f->inRegister(awb));
    }
};

QTEST_MAIN(ProcAwbFanCourierTest)
#include "tst_procawb_fancourier.moc"
