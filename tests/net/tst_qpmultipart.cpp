/*
 * Checks the quoted-printable encoder directly, and then as the encoding of the text parts in
 * posts made through postMultipart. Each post builds a QpMultipartForm and sends it to a fake
 * server. The test then splits the request that server recorded into parts and compares their
 * headers and data byte for byte. Error cases catch NetError and compare its message, and the
 * file-type lookup is checked for a known and an unknown extension.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/core/AppError.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/net/QpMultipartForm.h"
#include "platform/net/RestClient.h"
#include "platform/net/QuotedPrintable.h"
#include "tests/fakes/FakeHttpServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestFixture.h"

// Quoted-printable multipart bodies: encoding, part order and headers, the file part, and
// error statuses failing with the status line.
class QpMultipartTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        pinTestLocale(QLocale::c());
        TestCertificates::installTrustingSettings();
    }

    void encoding_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("plain") << QByteArray("client_7-ok.@!") << QByteArray("client_7-ok.@!");
        QTest::newRow("equals sign") << QByteArray("pa=ss") << QByteArray("pa=3Dss");
        QTest::newRow("non-ASCII") << QStringLiteral("ă").toUtf8() << QByteArray("=C4=83");
        QTest::newRow("inner blank kept, trailing blank escaped") << QByteArray("a b ") << QByteArray("a b=20");
        QTest::newRow("CR LF stays a break") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
        QTest::newRow("lone LF escaped") << QByteArray("a\nb") << QByteArray("a=0Ab");
        // At 80 characters the line is too long: the encoder keeps 75, writes the soft break
        // "=\r\n", and moves the other 5 to the next line, so 75 + 5 = 80 with nothing lost.
        QTest::newRow("long line soft-broken")
            << QByteArray(80, 'x') << QByteArray(75, 'x') + "=\r\n" + QByteArray(5, 'x');
    }

    void encoding()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, encoded);
        // quotedPrintable works on bytes, so non-ASCII input is given as UTF-8, and here each of
        // its two bytes becomes one =XX group.
        QCOMPARE(quotedPrintable(input), encoded);
    }

    void postedBody()
    {
        QTemporaryDir dir;
        const QString filePath = dir.filePath(QStringLiteral("ruvek1awb.csv"));
        QFile file(filePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        static const char bytes[] = ",,,\r\n\"a\xE3\",\"\x00\"\r\n";  // a NUL byte among them
        // The array is built with an explicit length so the embedded NUL is kept; the minus one
        // drops only the terminator the compiler appends.
        const QByteArray csv(bytes, sizeof bytes - 1);
        file.write(csv);
        file.close();

        FakeHttpServer server(FakeHttpServer::Scheme::Https);
        // The reply declares windows-1250, so the check on reply.text() shows the body is decoded
        // by its declared charset rather than as UTF-8.
        server.reply("POST", "/up.php", {200, "text/plain; charset=windows-1250", "1,1,\xE3"});
        QpMultipartForm form;
        form.addText(QStringLiteral("username"), QStringLiteral("ion"));
        form.addText(QStringLiteral("user_pass"), QStringLiteral("p=ă"));
        form.addFile(QStringLiteral("fisier"), filePath, QpMultipartForm::contentTypeFor(filePath));
        const HttpReply reply = postMultipart(server.baseUrl() + QStringLiteral("/up.php"), form, HttpTimeouts{});
        QCOMPARE(reply.text(), QStringLiteral("1,1,ă"));

        const RecordedRequest r = server.lastRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        // The header must be present and equal to the size of the body actually received, so the
        // upload is sent with a known length.
        QCOMPARE(r.header("Content-Length"), QByteArray::number(r.body.size()));
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        const QList<RecordedPart> parts = r.parts();
        QCOMPARE(parts.size(), 3);
        const QList<QByteArray> textHeaders{"Content-Disposition: form-data; name=\"username\"",
                                            "Content-Type: text/plain", "Content-Transfer-Encoding: quoted-printable"};
        QCOMPARE(parts[0].headerLines, textHeaders);
        QCOMPARE(parts[0].data, QByteArray("ion"));
        QCOMPARE(parts[1].headerLines[0], QByteArray("Content-Disposition: form-data; name=\"user_pass\""));
        // Text parts are escaped: '=' becomes =3D and the two UTF-8 bytes of the letter become
        // =C4=83.
        QCOMPARE(parts[1].data, QByteArray("p=3D=C4=83"));
        QCOMPARE(parts[2].headerLines,
                 (QList<QByteArray>{"Content-Disposition: form-data; name=\"fisier\"; filename=\"ruvek1awb.csv\"",
                                    "Content-Type: text/csv", "Content-Transfer-Encoding: binary"}));
        // The file part matches the raw bytes, NUL included, so it goes out unencoded under the
        // binary transfer encoding.
        QCOMPARE(parts[2].data, csv);
    }

    void errorStatusFailsWithStatusLine_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // 399 is the highest passing status; from 400 on, the error message is the bare status
        // line and not the reply body.
        QTest::newRow("399 passes") << 399 << QString();
        QTest::newRow("400") << 400 << "HTTP/1.1 400 Bad Request";
        QTest::newRow("503") << 503 << "HTTP/1.1 503 Service Unavailable";
    }

    void errorStatusFailsWithStatusLine()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        FakeHttpServer server;
        server.reply("POST", "/x", {status, "text/plain", "refused"});
        QpMultipartForm form;
        form.addText(QStringLiteral("a"), QStringLiteral("b"));
        QString message;
        try {
            // When nothing is thrown, message stays empty, which is exactly what the 399 row
            // expects.
            postMultipart(server.baseUrl() + QStringLiteral("/x"), form, HttpTimeouts{});
        } catch (const NetError &e) {
            message = e.message();
        }
        QCOMPARE(message, error);
    }

    void registeredTypes()
    {
        QCOMPARE(QpMultipartForm::contentTypeFor(QStringLiteral("a.csv")), QStringLiteral("text/csv"));
        QCOMPARE(QpMultipartForm::contentTypeFor(QStringLiteral("a.zzqx")), QStringLiteral("application/octet-stream"));
    }
};

QTEST_GUILESS_MAIN(QpMultipartTest)
#include "tst_qpmultipart.moc"
