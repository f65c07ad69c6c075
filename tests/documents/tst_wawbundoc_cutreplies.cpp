/*
 * Checks that a compressed reply cut short is reported as an error, for five endpoints (labels of
 * three couriers and one status) each served with two compressions, ten rows in all. Each row
 * scripts the fake to return a compressed body cut halfway, records one document with one AWB,
 * selects it and clicks the matching button. It then checks for exactly one request and one error
 * naming the encoding and URL, no message or opened file, an unchanged earlier label, and an
 * unchanged AWB row.
 */
#include <QTest>

#include "tests/documents/UnDocFixture.h"
#include "tests/fakes/CompressedBody.h"
#include "tests/support/TestFixture.h"

// Registers Compression with the meta-type system so it can be a QTest data column and be read
// back by QFETCH.
Q_DECLARE_METATYPE(Compression)

namespace
{
    const DocKey doc{QDate(2026, 12, 1), QStringLiteral("AVZ_C"), QStringLiteral("AV-1")};
}

// Label, page and status replies that come compressed and stop half-way, with every byte
// the server announced received: the single-document list shows the transport's error,
// the earlier label stays as it was and nothing is opened or recorded.
class UnDocCutRepliesTest : public QObject
{
    Q_OBJECT

    TestFixture<UnDocFixture> u;

private slots:
    void initTestCase() { u.create(); }
    void init() { u->reset(); }
    void cleanupTestCase() { u.release(); }

    void cutCompressedReplyFails_data()
    {
        QTest::addColumn<QString>("courier");
        QTest::addColumn<QString>("awb");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("file");  // the label file an earlier print left; empty for none
        QTest::addColumn<Compression>("compression");
        // Plain character pointers so the table can be written as aggregates; each field is
        // converted to its column's type when a row is added.
        struct Row
        {
            const char *name, *courier, *awb, *button, *method, *path, *contentType, *file;
        };
        const Row rows[] = {
            {"FanCourier PDF", "Fan Courier", "2004900850011", "ButtonPrintAwbPDF", "POST", "/view_awb_integrat_pdf.php",
             "application/pdf", "awb.pdf"},
            {"DPD PDF", "DPD", "80912345678", "ButtonPrintAwbPDF", "GET", "/print", "application/pdf", "awb.pdf"},
            {"FanCourier HTML", "Fan Courier", "2004900850011", "ButtonPrintAwbHTML", "POST", "/view_awb_integrat.php",
             "text/html; charset=windows-1250", "awb.html"},
            {"NemoExpres HTML", "NemoExpres", "5001234567", "ButtonPrintAwbHTML", "GET", "/print", "text/html; charset=UTF-8",
             "Awb_5001234567.html"},
            {"NemoExpres status JSON", "NemoExpres", "5001234567", "ButtonAwbGetStatus", "GET", "/get_status",
             "application/json", ""},
        };
        for (const Row &row : rows) {
            // Each table row is added once per compression, with the text from contentEncodingOf
            // appended to the row name.
            for (Compression c : {Compression::Gzip, Compression::ZlibDeflate}) {
                QTest::addRow("%s, %s", row.name, contentEncodingOf(c).constData())
                    << QString::fromLatin1(row.courier) << QString::fromLatin1(row.awb) << QString::fromLatin1(row.button)
                    << QByteArray(row.method) << QString::fromLatin1(row.path) << QByteArray(row.contentType)
                    << QString::fromLatin1(row.file) << c;
            }
        }
    }
    void cutCompressedReplyFails()
    {
        QFETCH(QString, courier);
        QFETCH(QString, awb);
        QFETCH(QString, button);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, file);
        QFETCH(Compression, compression);
        // The nemo fake by default; the Fan Courier and DPD texts switch to their own fakes.
        FakeHttpServer *fake = u->f.nemo.get();
        if (courier == QLatin1String("Fan Courier"))
            fake = u->f.fan.get();
        else if (courier == QLatin1String("DPD"))
            fake = u->f.dpd.get();
        // The status row's body is JSON that embeds a long hex string of poorly compressible
        // bytes. A label body is an HTML or PDF prefix followed by such bytes, picked by the
        // content type.
        const QByteArray body = path == QLatin1String("/get_status")
            ? "{\"status\":\"done\",\"data\":{\"no\":\"5001234567\",\"status\":\"livrat\",\"date\":1765530000,\"location\":\""
                  + poorlyCompressible("", 30000).toHex() + "\"}}"
            : poorlyCompressible(contentType.startsWith("text/html") ? "<html><body>" : "%PDF-1.4\n", 30000);
        fake->reply(method, path, compressedReply({200, contentType, body}, compression, BodyDamage::CutHalfway));
        // Only rows with a file get an earlier label, so the status row has no file to compare
        // afterwards.
        const QByteArray earlier = "the label printed before";
        if (!file.isEmpty())
            u->f.writeFile(file, earlier);

        u->f.db.addDoc(doc);
        u->addAwb(doc, awb, courier);
        u->search(u->day);
        QVERIFY(u->selectDocument(doc));
        QVERIFY(u->selectAwb(awb));
        u->click(button);

        // Exactly one request: the cut reply is not retried.
        QCOMPARE(fake->requestCount(), 1);
        QCOMPARE(u->f.dialogs.errors.size(), 1);
        // startsWith is used, so the error may carry more text after the encoding and the full URL
        // of the request.
        const QString expected = QStringLiteral("Transfer closed before the end of the compressed (%1) reply of %2")
                                     .arg(QString::fromLatin1(contentEncodingOf(compression)), fake->baseUrl() + path);
        QVERIFY2(u->f.dialogs.errors.first().startsWith(expected), qPrintable(u->f.dialogs.errors.first()));
        QVERIFY(u->f.dialogs.messages.isEmpty());
        QVERIFY(u->opener.opened.isEmpty());
        if (!file.isEmpty())
            QCOMPARE(u->f.fileBytes(file), earlier);
        // The single row reads awb|courier| with an empty last field, for example
        // 5001234567|NemoExpres|. The cut status reply wrote nothing into it.
        QCOMPARE(u->awbRows(doc), QStringList{awb + u'|' + courier + u'|'});
    }
};

QTEST_MAIN(UnDocCutRepliesTest)
#include "tst_wawbundoc_cutreplies.moc"
