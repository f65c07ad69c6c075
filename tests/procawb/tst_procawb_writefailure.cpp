#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "awb/u_fmxProcAWB.h"
#include "tests/procawb/ProcAwbFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FolderContents.h"
#include "tests/support/TestFixture.h"

namespace
{
    const QString clientId = QStringLiteral("7032158");
    const QString user = QStringLiteral("fan.user");
    const QString pass = QStringLiteral("fan.pass");
    constexpr rlim_t limit = 64;

    // A label body of `size` bytes that starts as the courier's would.
    QByteArray labelOf(const QByteArray &start, int size)
    {
        QByteArray body = start;
        while (body.size() < size)
            body += QByteArray::number(body.size()) + ' ';
        return body.left(size);
    }
}

// What a label print leaves in the home folder. Files that the system refuses to take (a full
// disk, here a file-size limit): every label, and the FanCourier import file, fails the call
// with the system's reason and the file's name; an earlier label keeps its bytes and nothing
// temporary stays in the home folder. An empty reply is no label. A label written again keeps
// what the operator set on it.
class ProcAwbWriteFailureTest : public QObject
{
    Q_OBJECT

    TestFixture<ProcAwbFixture> f;

    QStringList homeEntries() const { return folderEntries(f->home.path()); }

    // The seven label routes, by name, with the file each writes.
    static void addLabelColumns()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("file");
    }
    static QList<std::pair<const char *, const char *>> labels()
    {
        return {{"FanCourier PDF", "awb.pdf"},
                {"FanCourier HTML", "awb.html"},
                {"DPD PDF", "awb.pdf"},
                {"SameDay PDF", "Awb_1SDY241067423.pdf"},
                {"SameDay HTML", "Awb_1SDY241067423.html"},
                {"NemoExpres PDF", "Awb_5001234567.pdf"},
                {"NemoExpres HTML", "Awb_5001234567.html"}};
    }

    // Every courier answers a label request with `status` and these bodies.
    void serveLabels(int status, const QByteArray &pdf, const QByteArray &html)
    {
        f->fan->reply("POST", "/view_awb_integrat_pdf.php", {status, "application/pdf", pdf});
        f->fan->reply("POST", "/view_awb_integrat.php", {status, "text/html; charset=windows-1250", html});
        f->dpd->reply("GET", "/print", {status, "application/pdf", pdf});
        f->sameDay->reply("GET", "/api/awb/download/[^/]+/A4/pdf/inline", {status, "application/pdf", pdf});
        f->sameDay->reply("GET", "/api/awb/download/[^/]+/A4/html/inline", {status, "text/html", html});
        f->nemo->route("GET", "/print", [status, pdf, html](const RecordedRequest &r, const QRegularExpressionMatch &) {
            return r.field(QStringLiteral("pdf")) == QLatin1String("true") ? FakeReply{status, "application/pdf", pdf}
                                                                            : FakeReply{status, "text/html", html};
        });
        f->addAwb(QStringLiteral("80912345678"), QStringLiteral("DPD"), {QStringLiteral("80912345678")});
    }

    void print(const QString &procedure)
    {
        if (procedure == QLatin1String("FanCourier PDF"))
            fmxProcAWB->fncFanCourierPrintAWB(clientId, user, pass, f->fan->baseUrl(), QStringLiteral("2004900850011"));
        else if (procedure == QLatin1String("FanCourier HTML"))
            fmxProcAWB->fncFanCourierPrintAWB_html(clientId, user, pass, f->fan->baseUrl(), QStringLiteral("2004900850011"));
        else if (procedure == QLatin1String("DPD PDF"))
            fmxProcAWB->fncDPDPrintAWB(QString(), user, pass, f->dpd->baseUrl() + QStringLiteral("/print?"),
                                       QStringLiteral("80912345678"));
        else if (procedure.startsWith(QLatin1String("SameDay")))
            fmxProcAWB->fncSameDayPrintAwb(procedure.endsWith(QLatin1String("PDF")) ? QStringLiteral("pdf") : QStringLiteral("html"),
                                           QStringLiteral("1SDY241067423"));
        else if (procedure == QLatin1String("NemoExpres PDF"))
            fmxProcAWB->fncNemoPrintAWB(f->nemo->baseUrl(), QStringLiteral("k"), QStringLiteral("5001234567"));
        else
            fmxProcAWB->fncNemoPrintAWB_html(f->nemo->baseUrl(), QStringLiteral("k"), QStringLiteral("5001234567"));
    }

private slots:
    void initTestCase() { f.create(); }
    void init() { f.reset(); }
    void cleanupTestCase() { f.release(); }

    void refusedLabelKeepsTheEarlierOne_data()
    {
        addLabelColumns();
        QTest::addColumn<int>("size");
        // A label smaller than the write buffer a library may keep, and one larger.
        for (const auto &[procedure, file] : labels())
            for (const int size : {1000, 100000})
                QTest::addRow("%s, %d bytes", procedure, size) << procedure << file << size;
    }
    void refusedLabelKeepsTheEarlierOne()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, file);
        QFETCH(int, size);
        const QByteArray pdf = labelOf("%PDF-1.4\n", size);
        const QByteArray html = labelOf("<html><body>", size);
        serveLabels(200, pdf, html);
        const QByteArray earlier = "the label printed before, longer than the limit: " + QByteArray(100, 'x');
        f->writeFile(file, earlier);
        const QStringList before = homeEntries();

        const auto printLabel = [&] { print(procedure); };
        QString error;
        {
            const FileSizeLimit full(limit);
            error = ProcAwbFixture::errorOf(printLabel);
        }
        QVERIFY2(error.contains(f->homeFile(file)) && error.endsWith(QLatin1String(": File too large")), qPrintable(error));
        QCOMPARE(f->fileBytes(file), earlier);
        QCOMPARE(homeEntries(), before);

        // With room again the same print replaces the label whole.
        QCOMPARE(ProcAwbFixture::errorOf(printLabel), QString());
        // FanCourier's page is written as a text file: one line ended by CR LF.
        const QByteArray written = procedure.endsWith(QLatin1String("PDF")) ? pdf
            : procedure.startsWith(QLatin1String("FanCourier"))              ? html + "\r\n"
                                                                             : html;
        QCOMPARE(f->fileBytes(file), written);
        QCOMPARE(homeEntries(), before);
    }

    // A success status with no bytes brings no label: the call fails with the status, before
    // the earlier label is touched.
    void emptyLabelIsNoLabel_data()
    {
        addLabelColumns();
        QTest::addColumn<int>("status");
        for (const auto &[procedure, file] : labels())
            QTest::addRow("%s, 200", procedure) << procedure << file << 200;
        // the statuses the PDF routes also store, each without a body
        QTest::newRow("FanCourier PDF, 202") << "FanCourier PDF" << "awb.pdf" << 202;
        QTest::newRow("DPD PDF, 204") << "DPD PDF" << "awb.pdf" << 204;
        QTest::newRow("NemoExpres PDF, 204") << "NemoExpres PDF" << "Awb_5001234567.pdf" << 204;
    }
    void emptyLabelIsNoLabel()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, file);
        QFETCH(int, status);
        serveLabels(status, QByteArray(), QByteArray());
        f->writeFile(file, "the label printed before");
        const QStringList before = homeEntries();

        QCOMPARE(ProcAwbFixture::errorOf([&] { print(procedure); }),
                 QStringLiteral("raspunsul curierului a fost gol (StatusCode = %1)").arg(status));
        QCOMPARE(f->fileBytes(file), QByteArray("the label printed before"));
        QCOMPARE(homeEntries(), before);
    }

    // The operator keeps the labels elsewhere, through a link, readable by the owner only: a
    // new print replaces the file the link leads to and keeps its permissions; the link stays.
    void labelWrittenThroughALink()
    {
        const QByteArray pdf = labelOf("%PDF-1.4\n", 5000);
        serveLabels(200, pdf, QByteArray());
        QTemporaryDir labels;
        const QString kept = labels.filePath(QStringLiteral("awb-curent.pdf"));
        QVERIFY(putFile(kept, "the label printed before"));
        QCOMPARE(::chmod(QFile::encodeName(kept).constData(), 0600), 0);
        QVERIFY(QFile::link(kept, f->homeFile(QStringLiteral("awb.pdf"))));

        QCOMPARE(ProcAwbFixture::errorOf([&] { print(QStringLiteral("FanCourier PDF")); }), QString());
        QCOMPARE(QFileInfo(f->homeFile(QStringLiteral("awb.pdf"))).symLinkTarget(), kept);
        QCOMPARE(fileBytes(kept), pdf);
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(kept).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0600);
        QCOMPARE(folderEntries(labels.path()), QStringList{"awb-curent.pdf"});
        QCOMPARE(homeEntries(), QStringList{"awb.pdf"});
    }

    // A label's name linked to a named pipe (or a device) is no label file: the print fails
    // with a message naming the file, and the pipe stays a pipe. The two write paths: a reply
    // written once it is whole, and DPD's, written as it arrives.
    void labelLinkedToAPipeIsRefused_data()
    {
        addLabelColumns();
        QTest::newRow("FanCourier PDF") << "FanCourier PDF" << "awb.pdf";
        QTest::newRow("DPD PDF") << "DPD PDF" << "awb.pdf";
    }
    void labelLinkedToAPipeIsRefused()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, file);
        serveLabels(200, labelOf("%PDF-1.4\n", 5000), QByteArray());
        QTemporaryDir elsewhere;
        const QString pipe = elsewhere.filePath(QStringLiteral("printer"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(pipe, f->homeFile(file)));

        QCOMPARE(ProcAwbFixture::errorOf([&] { print(procedure); }),
                 QStringLiteral("Cannot write file %1: %2 is a named pipe, not a regular file").arg(f->homeFile(file), pipe));
        struct stat st{};
        QCOMPARE(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QCOMPARE(QFileInfo(f->homeFile(file)).symLinkTarget(), pipe);
        QCOMPARE(folderEntries(elsewhere.path()), QStringList{"printer"});
        QCOMPARE(homeEntries(), QStringList{file});
    }

    void refusedImportFileSendsNothing()
    {
        QStringList shipment(35);
        shipment[0] = QStringLiteral("Standard");
        shipment[4] = QStringLiteral("1");
        shipment[5] = QStringLiteral("2");
        shipment[13] = QStringLiteral("Ion Pop");
        shipment[18] = QStringLiteral("Cluj");
        shipment[19] = QStringLiteral("Cluj-Napoca");
        const QStringList &s = shipment;
        QString error;
        {
            const FileSizeLimit full(limit);
            error = ProcAwbFixture::errorOf([&] {
                fmxProcAWB->fncFanCourierScrieAWB(clientId, user, pass, f->fan->baseUrl(), s[0], s[1], s[2], s[3], s[4], s[5],
                                                  s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13], s[14], s[15], s[16],
                                                  s[17], s[18], s[19], s[20], s[21], s[22], s[23], s[24], s[25], s[26],
                                                  s[27], s[28], s[29], s[30], s[31], s[32], s[33], s[34]);
            });
        }
        QVERIFY2(error.startsWith(QLatin1String("Cannot write file ") + f->home.path() + QLatin1String("/ruvek"))
                     && error.endsWith(QLatin1String("awb.csv: File too large")),
                 qPrintable(error));
        QCOMPARE(f->fan->requestCount(), 0);
        QCOMPARE(homeEntries(), QStringList());
    }
};

QTEST_MAIN(ProcAwbWriteFailureTest)
#include "tst_procawb_writefailure.moc"
