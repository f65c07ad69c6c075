#include <QDir>
#include <QTest>

#include "awb/u_fmxProcAWB.h"
#include "tests/procawb/ProcAwbFixture.h"
#include "tests/support/FileSizeLimit.h"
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

// Files that the system refuses to take (a full disk, here a file-size limit): every label,
// and the FanCourier import file, fails the call with the system's reason and the file's
// name; an earlier label keeps its bytes and nothing temporary stays in the home folder.
class ProcAwbWriteFailureTest : public QObject
{
    Q_OBJECT

    TestFixture<ProcAwbFixture> f;

    QStringList homeEntries() const
    {
        return QDir(f->home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

private slots:
    void initTestCase() { f.create(); }
    void init() { f.reset(); }
    void cleanupTestCase() { f.release(); }

    void refusedLabelKeepsTheEarlierOne_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("size");
        const char *labels[][2] = {
            {"FanCourier PDF", "awb.pdf"},       {"FanCourier HTML", "awb.html"},
            {"DPD PDF", "awb.pdf"},              {"SameDay PDF", "Awb_1SDY241067423.pdf"},
            {"SameDay HTML", "Awb_1SDY241067423.html"}, {"NemoExpres PDF", "Awb_5001234567.pdf"},
            {"NemoExpres HTML", "Awb_5001234567.html"},
        };
        // A label smaller than the write buffer a library may keep, and one larger.
        for (const auto &label : labels)
            for (const int size : {1000, 100000})
                QTest::addRow("%s, %d bytes", label[0], size) << label[0] << label[1] << size;
    }
    void refusedLabelKeepsTheEarlierOne()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, file);
        QFETCH(int, size);
        const QByteArray pdf = labelOf("%PDF-1.4\n", size);
        const QByteArray html = labelOf("<html><body>", size);
        f->fan->reply("POST", "/view_awb_integrat_pdf.php", {200, "application/pdf", pdf});
        f->fan->reply("POST", "/view_awb_integrat.php", {200, "text/html; charset=windows-1250", html});
        f->dpd->reply("GET", "/print", {200, "application/pdf", pdf});
        f->sameDay->reply("GET", "/api/awb/download/[^/]+/A4/pdf/inline", {200, "application/pdf", pdf});
        f->sameDay->reply("GET", "/api/awb/download/[^/]+/A4/html/inline", {200, "text/html", html});
        f->nemo->route("GET", "/print", [pdf, html](const RecordedRequest &r, const QRegularExpressionMatch &) {
            return r.field(QStringLiteral("pdf")) == QLatin1String("true") ? FakeReply{200, "application/pdf", pdf}
                                                                            : FakeReply{200, "text/html", html};
        });
        f->addAwb(QStringLiteral("80912345678"), QStringLiteral("DPD"), {QStringLiteral("80912345678")});
        const QByteArray earlier = "the label printed before, longer than the limit: " + QByteArray(100, 'x');
        f->writeFile(file, earlier);
        const QStringList before = homeEntries();

        const std::function<void()> print = [&] {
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
        };
        QString error;
        {
            const FileSizeLimit full(limit);
            error = ProcAwbFixture::errorOf(print);
        }
        QVERIFY2(error.contains(f->homeFile(file)) && error.endsWith(QLatin1String(": File too large")), qPrintable(error));
        QCOMPARE(f->fileBytes(file), earlier);
        QCOMPARE(homeEntries(), before);

        // With room again the same print replaces the label whole.
        QCOMPARE(ProcAwbFixture::errorOf(print), QString());
        // FanCourier's page is written as a text file: one line ended by CR LF.
        const QByteArray written = procedure.endsWith(QLatin1String("PDF")) ? pdf
            : procedure.startsWith(QLatin1String("FanCourier"))              ? html + "\r\n"
                                                                             : html;
        QCOMPARE(f->fileBytes(file), written);
        QCOMPARE(homeEntries(), before);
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
