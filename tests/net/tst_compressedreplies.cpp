/*
 * Each slot serves a reply through FakeHttpServer, or through RawHttpServer when exact header
 * lines are needed, and reads it with fetchBody as the "rest", "file" or "multipart" client;
 * multipart is the only client that uses POST. The failure cases first write an earlier label into
 * the temporary folder and then check that it is the only entry left. The last slot drives
 * ContentDecoder directly, feeding the same compressed bytes in pieces of different sizes. The
 * locale is pinned to C before any slot runs.
 */
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "platform/net/ContentDecoder.h"
#include "tests/fakes/CompressedBody.h"
#include "tests/fakes/FakeHttpServer.h"
#include "tests/fakes/FetchBody.h"
#include "tests/fakes/RawHttpServer.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FolderContents.h"
#include "tests/support/TestFixture.h"

// Needed so that the two enums can be table columns and read back with QFETCH.
Q_DECLARE_METATYPE(Compression)
Q_DECLARE_METATYPE(BodyDamage)

namespace
{
    QByteArray labelBytes()
    {
        // Called once for the reply and again for the comparison, so the tests depend on it giving
        // equal bytes on each call.
        return poorlyCompressible("%PDF-1.4\n", 40000);
    }

    const QByteArray earlier = "%PDF-1.4 the earlier label";

    // Writes the label an earlier print left in `dir`; returns its path.
    QString writeEarlierLabel(const QTemporaryDir &dir)
    {
        const QString target = dir.filePath(QStringLiteral("awb.pdf"));
        // Any test that cannot set up its folder stops the run.
        if (!putFile(target, earlier))
            qFatal("cannot write the earlier label");
        return target;
    }


    // The expected listing is a single "name=content" entry: the earlier label, unchanged.
    QStringList earlierLabelOnly()
    {
        return {QStringLiteral("awb.pdf=") + QString::fromLatin1(earlier)};
    }

    // The body framed as chunks of a few hundred bytes, with the closing chunk.
    QByteArray chunked(const QByteArray &body)
    {
        // Each chunk has its size in hex, a line break, its data and a line break; a 1500-byte
        // body gives chunks of 700 (2bc), 700 and 100 (64), then the closing "0" chunk.
        QByteArray framed;
        for (qsizetype at = 0; at < body.size(); at += 700)
            framed += QByteArray::number(std::min<qsizetype>(700, body.size() - at), 16) + "\r\n" + body.mid(at, 700) + "\r\n";
        return framed + "0\r\n\r\n";
    }

    QByteArray methodOf(const QString &client)
    {
        // The server answers only the method it was set up for, so this must match what each
        // client sends.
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
        // Reached only for a value outside the three enumerators.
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
        // Three clients times three compressions give nine rows.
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
        // The body returned must equal the original bytes after decoding.
        QCOMPARE(fetchBody(client, server.baseUrl() + QStringLiteral("/label"), target), labelBytes());
        // The client asks for exactly these two codings.
        QCOMPARE(server.lastRequest().header("Accept-Encoding"), QByteArray("gzip, deflate"));
    }

    void cutOrDamagedRepliesFail_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<Compression>("compression");
        QTest::addColumn<BodyDamage>("damage");
        QTest::addColumn<QString>("error");
        // Four damages over the nine client and compression pairs give 36 rows; <coding> and <url>
        // are filled in by the test.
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
        // Written before the fetch, so the test can show that a failed reply neither replaces nor
        // removes it.
        const QString target = writeEarlierLabel(dir);

        const QString url = server.baseUrl() + QStringLiteral("/label");
        const QString message = errorOf([&] { fetchBody(client, url, target); });
        // For gzip, <coding> becomes whatever contentEncodingOf returns for Compression::Gzip.
        const QString expected = QString(error)
                                     .replace(QLatin1String("<coding>"), QString::fromLatin1(contentEncodingOf(compression)))
                                     .replace(QLatin1String("<url>"), url);
        // A prefix match, since the message may carry more after the expected text.
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        QCOMPARE(folderContents(dir.path()), earlierLabelOnly());
    }

    // Every decoding stage counts against the body limit, counted as it inflates: a reply
    // whose middle stage inflates to 16 GiB and whose last stage yields nothing is given up
    // within seconds, inside one received piece, and the earlier label stays.
    void stackedCodingsAreBounded_data()
    {
        // Only the two clients that read a GET reply are covered.
        QTest::addColumn<QString>("client");
        QTest::newRow("REST") << "rest";
        QTest::newRow("file download") << "file";
    }
    void stackedCodingsAreBounded()
    {
        QFETCH(QString, client);
        FakeHttpServer server;
        server.reply("GET", "/label", endlessStackedReply());
        QTemporaryDir dir;
        const QString target = writeEarlierLabel(dir);
        const QString url = server.baseUrl() + QStringLiteral("/label");

        QElapsedTimer timer;
        timer.start();
        // a read time-out far beyond the test's bound: only the body limit ends the request
        const QString message = errorOf([&] { fetchBody(client, url, target, {30, 600}); });
        const qint64 elapsed = timer.elapsed();
        // The stacked reply hits the 64 MB body limit.
        QCOMPARE(message, QStringLiteral("The reply of %1 is larger than 64 MB; the request was given up.").arg(url));
        // Ten seconds confirms that decoding stopped at the limit instead of running on toward 16
        // GiB.
        QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed)));
        QCOMPARE(folderContents(dir.path()), earlierLabelOnly());
    }

    void otherEncodings_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentEncoding");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("body");  // what the caller gets
        QTest::addColumn<QString>("error");
        // The Content-Encoding values list the codings in the order they were applied, so
        // "deflate, gzip" has to be undone gzip first. x-gzip is read as gzip and identity is
        // passed through unchanged. An empty body gives an empty result even when a coding is
        // named; a single byte of deflate is a cut stream, and br is refused.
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
        // The rest client is given no target file.
        const QString message = errorOf([&] { got = fetchBody(QStringLiteral("rest"), url, QString()); });
        // An empty error in the row means the fetch has to succeed.
        if (error.isEmpty()) {
            QCOMPARE(message, QString());
            QCOMPARE(got, body);
        } else {
            QVERIFY2(message.startsWith(error.arg(url)), qPrintable(message));
        }
    }

    // A body framed with a transfer coding other than "chunked" is refused, with the coding
    // named, and the earlier label stays; "chunked" alone, with or without a content coding,
    // is read.
    void transferCodingsOtherThanChunkedAreRefused_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QByteArray>("headers");  // raw header lines of the reply
        QTest::addColumn<bool>("chunks");  // the body framed as chunks
        QTest::addColumn<QByteArray>("refused");  // the transfer coding named in the error; empty: read
        struct Row
        {
            const char *name, *headers;
            bool chunks;
            const char *refused;
        };
        // "Chunked" is written in capitals, so the coding is matched without regard to case. The
        // two-line row shows that separate Transfer-Encoding lines are joined, in order, into one
        // name in the error.
        const Row rows[] = {
            {"gzip", "Transfer-Encoding: gzip\r\n", false, "gzip"},
            {"gzip, chunked", "Transfer-Encoding: gzip, chunked\r\n", true, "gzip, chunked"},
            {"gzip and chunked on two lines", "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", true,
             "gzip, chunked"},
            {"chunked", "Transfer-Encoding: Chunked\r\n", true, ""},
            {"chunked, gzip content", "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n", true, ""},
        };
        for (const char *client : {"rest", "file"})
            for (const Row &row : rows)
                QTest::addRow("%s, %s", client, row.name) << QString::fromLatin1(client) << QByteArray(row.headers) << row.chunks
                                                          << QByteArray(row.refused);
    }
    void transferCodingsOtherThanChunkedAreRefused()
    {
        QFETCH(QString, client);
        QFETCH(QByteArray, headers);
        QFETCH(bool, chunks);
        QFETCH(QByteArray, refused);
        // What libcurl would take for the label: the gzip bytes, unless it reads the coding.
        const QByteArray coded = headers.contains("Content-Encoding") || !refused.isEmpty()
            ? compressBody(labelBytes(), Compression::Gzip)
            : labelBytes();
        // Has Connection: close and no Content-Length, so the end of a body that is not chunked is
        // marked only by the connection closing.
        RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nConnection: close\r\n" + headers + "\r\n"
                             + (chunks ? chunked(coded) : coded));
        QTemporaryDir dir;
        const QString target = writeEarlierLabel(dir);

        const QString url = server.baseUrl() + QStringLiteral("/label");
        QByteArray got;
        const QString message = errorOf([&] { got = fetchBody(client, url, target); });
        // Exactly one request: a refused reply is not tried again.
        QCOMPARE(server.requests().size(), 1);
        if (refused.isEmpty()) {
            QCOMPARE(message, QString());
            QCOMPARE(got, labelBytes());
            return;
        }
        QCOMPARE(message, QStringLiteral("Cannot read the reply of %1: it is sent with the transfer coding \"%2\"; "
                                         "only \"chunked\" is read.")
                              .arg(url, QString::fromLatin1(refused)));
        QCOMPARE(folderContents(dir.path()), earlierLabelOnly());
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
        // 6000 bytes: the first 3000 bytes of the label, then 3000 copies of 'a'.
        const QByteArray body = labelBytes().left(3000) + QByteArray(3000, 'a');
        const QByteArray sent = compressBody(body, compression);
        // Pieces of 1, 2 and 7 bytes split headers and trailers at every kind of boundary; the
        // last case feeds the whole stream at once.
        for (qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(7), sent.size()}) {
            QByteArray decoded;
            // Returning true from the sink lets decoding go on.
            ContentDecoder decoder(contentEncodingOf(compression), CurlSession::defaultMaxBodyBytes, [&](const char *data, qint64 n) {
                decoded.append(data, qsizetype(n));
                return true;
            });
            for (qsizetype at = 0; at < sent.size(); at += piece) {
                // Before each feed, the decoder must not report completion unless nothing has been
                // fed yet, so it cannot finish before the last byte.
                QVERIFY2(!decoder.complete() || at == 0, qPrintable(QString::number(at)));
                QVERIFY2(decoder.feed(sent.constData() + at, std::min(piece, sent.size() - at)), qPrintable(decoder.error()));
            }
            // Completion is reached only once the last piece has been fed.
            QVERIFY(decoder.complete());
            QCOMPARE(decoded, body);
        }
    }
};

QTEST_GUILESS_MAIN(CompressedRepliesTest)
#include "tst_compressedreplies.moc"
