#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/net/ContentDecoder.h"
#include "platform/net/HttpFileGet.h"
#include "platform/net/QpMultipartForm.h"
#include "platform/net/RestClient.h"
#include "platform/net/RestResponse.h"
#include "tests/fakes/CompressedBody.h"
#include "tests/fakes/FakeHttpServer.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TestFixture.h"

Q_DECLARE_METATYPE(Compression)
Q_DECLARE_METATYPE(BodyDamage)

namespace
{
    QByteArray labelBytes()
    {
        return poorlyCompressible("%PDF-1.4\n", 40000);
    }

    const QByteArray earlier = "%PDF-1.4 the earlier label";

    // The three ways the layer reads a reply body: a REST request, a GET into a file and a
    // multipart post. Returns the body as the caller gets it (the file's bytes for a file).
    QByteArray fetch(const QString &client, const QString &url, const QString &target)
    {
        if (client == QLatin1String("file")) {
            httpGetToFile(url, target);
            QFile file(target);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
        }
        if (client == QLatin1String("multipart")) {
            QpMultipartForm form;
            form.addText(QStringLiteral("nr"), QStringLiteral("2004900850011"));
            return postMultipart(url, form, HttpTimeouts()).body;
        }
        RestClient rest;
        RestResponse response;
        RestRequest request(&rest, &response);
        rest.setBaseUrl(url);
        request.execute();
        return response.rawBytes();
    }

    QByteArray methodOf(const QString &client)
    {
        return client == QLatin1String("multipart") ? "POST" : "GET";
    }

    const char *nameOf(Compression compression)
    {
        switch (compression) {
        case Compression::Gzip:
            return "gzip";
        case Compression::ZlibDeflate:
            return "zlib deflate";
        case Compression::RawDeflate:
            return "raw deflate";
        }
        return "";
    }
}

// Compressed reply bodies through every way the HTTP layer reads them: decoded when whole,
// refused when the stream stops early or carries anything else, and then no file replaced.
class CompressedRepliesTest : public QObject
{
    Q_OBJECT

    static void clientsAndCompressions()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<Compression>("compression");
        for (const char *client : {"rest", "file", "multipart"})
            for (Compression c : {Compression::Gzip, Compression::ZlibDeflate, Compression::RawDeflate})
                QTest::addRow("%s, %s", client, nameOf(c)) << QString::fromLatin1(client) << c;
    }

private slots:
    void initTestCase()
    {
        pinTestLocale(QLocale::c());
    }

    void wholeRepliesAreDecoded_data() { clientsAndCompressions(); }
    void wholeRepliesAreDecoded()
    {
        QFETCH(QString, client);
        QFETCH(Compression, compression);
        FakeHttpServer server;
        server.reply(methodOf(client), "/label", compressedReply({200, "application/pdf", labelBytes()}, compression));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("awb.pdf"));
        QCOMPARE(fetch(client, server.baseUrl() + QStringLiteral("/label"), target), labelBytes());
        QCOMPARE(server.lastRequest().header("Accept-Encoding"), QByteArray("gzip, deflate"));
    }

    void cutOrDamagedRepliesFail_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<Compression>("compression");
        QTest::addColumn<BodyDamage>("damage");
        QTest::addColumn<QString>("error");
        const QList<std::pair<BodyDamage, const char *>> damages{
            {BodyDamage::CutHalfway, "Transfer closed before the end of the compressed (<coding>) reply of <url>"},
            {BodyDamage::NoTrailer, "Transfer closed before the end of the compressed (<coding>) reply of <url>"},
            {BodyDamage::TrailingBytes, "Cannot read the reply of <url>: 14 bytes follow the end of the compressed body"},
            {BodyDamage::Corrupted, "Cannot read the reply of <url>: the compressed body is damaged"},
        };
        for (const char *client : {"rest", "file", "multipart"})
            for (Compression c : {Compression::Gzip, Compression::ZlibDeflate, Compression::RawDeflate})
                for (const auto &[damage, error] : damages)
                    QTest::addRow("%s, %s, damage %d", client, nameOf(c), int(damage))
                        << QString::fromLatin1(client) << c << damage << QString::fromLatin1(error);
    }
    // The transfer itself is complete (Content-Length matches the bytes sent): only the
    // compressed stream shows that the reply is not whole.
    void cutOrDamagedRepliesFail()
    {
        QFETCH(QString, client);
        QFETCH(Compression, compression);
        QFETCH(BodyDamage, damage);
        QFETCH(QString, error);
        FakeHttpServer server;
        server.reply(methodOf(client), "/label", compressedReply({200, "application/pdf", labelBytes()}, compression, damage));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("awb.pdf"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
        file.close();

        const QString url = server.baseUrl() + QStringLiteral("/label");
        const QString message = errorOf([&] { fetch(client, url, target); });
        const QString expected = QString(error)
                                     .replace(QLatin1String("<coding>"), QString::fromLatin1(contentEncodingOf(compression)))
                                     .replace(QLatin1String("<url>"), url);
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"awb.pdf"});
    }

    void otherEncodings_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentEncoding");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("body");  // what the caller gets
        QTest::addColumn<QString>("error");
        const QByteArray text = "{\"status\":\"done\"}";
        QTest::newRow("gzip over deflate") << 200 << QByteArray("deflate, gzip")
                                           << compressBody(compressBody(text, Compression::ZlibDeflate), Compression::Gzip)
                                           << text << QString();
        QTest::newRow("x-gzip") << 200 << QByteArray("x-gzip") << compressBody(text, Compression::Gzip) << text << QString();
        QTest::newRow("identity") << 200 << QByteArray("identity") << text << text << QString();
        QTest::newRow("empty 204") << 204 << QByteArray("gzip") << QByteArray() << QByteArray() << QString();
        QTest::newRow("empty 200") << 200 << QByteArray("deflate") << QByteArray() << QByteArray() << QString();
        QTest::newRow("one byte of deflate") << 200 << QByteArray("deflate") << compressBody(text, Compression::ZlibDeflate).left(1)
                                             << QByteArray() << "Transfer closed before the end of the compressed (deflate) reply of %1";
        QTest::newRow("not asked for") << 200 << QByteArray("br") << QByteArray("\x0b\x02\x80") << QByteArray()
                                       << "Cannot read the reply of %1: the reply is encoded as \"br\", which the program "
                                          "did not ask for and cannot read.";
    }
    void otherEncodings()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentEncoding);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        FakeHttpServer server;
        FakeReply reply{status, "application/json", sent};
        reply.headers.append({QByteArray("Content-Encoding"), contentEncoding});
        server.reply("GET", "/get_status", reply);
        const QString url = server.baseUrl() + QStringLiteral("/get_status");
        QByteArray got;
        const QString message = errorOf([&] { got = fetch(QStringLiteral("rest"), url, QString()); });
        if (error.isEmpty()) {
            QCOMPARE(message, QString());
            QCOMPARE(got, body);
        } else {
            QVERIFY2(message.startsWith(error.arg(url)), qPrintable(message));
        }
    }

    // However the transport splits the bytes, the decoder gives the same body and ends only
    // with the stream.
    void decodingDoesNotDependOnHowTheBytesArrive_data()
    {
        QTest::addColumn<Compression>("compression");
        for (Compression c : {Compression::Gzip, Compression::ZlibDeflate, Compression::RawDeflate})
            QTest::newRow(nameOf(c)) << c;
    }
    void decodingDoesNotDependOnHowTheBytesArrive()
    {
        QFETCH(Compression, compression);
        const QByteArray body = labelBytes().left(3000) + QByteArray(3000, 'a');
        const QByteArray sent = compressBody(body, compression);
        for (qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(7), sent.size()}) {
            QByteArray decoded;
            ContentDecoder decoder(contentEncodingOf(compression), [&](const char *data, qint64 n) {
                decoded.append(data, qsizetype(n));
                return true;
            });
            for (qsizetype at = 0; at < sent.size(); at += piece) {
                QVERIFY2(!decoder.complete() || at == 0, qPrintable(QString::number(at)));
                QVERIFY2(decoder.feed(sent.constData() + at, std::min(piece, sent.size() - at)), qPrintable(decoder.error()));
            }
            QVERIFY(decoder.complete());
            QCOMPARE(decoded, body);
        }
    }
};

QTEST_GUILESS_MAIN(CompressedRepliesTest)
#include "tst_compressedreplies.moc"
