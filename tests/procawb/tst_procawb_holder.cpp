/*
 * Qt Test cases check that createApplicationInstances builds fmxProcAWB and dmAWB hidden, with
 * empty SameDay session values, the conZub connection, a fixed aggregate query and 30-second
 * limits on both HTTP stacks, and that ApplicationInstances::destroyAll nulls all four globals.
 * The other slots pass courier procedures to ProcAwbFixture::errorOf, which gives the error text a
 * call raises and an empty string when it raises none. They run against a refused port, a server
 * that never answers, a renamed database function, and AWB numbers or label types unfit for a file
 * name. The slots depend on their declared order: the first runs without f, connectionRefused
 * calls f.create(), the middle slots use f->, and serverThatNeverAnswers ends with f.release().
 */
#include <memory>

#include <QDir>
#include <QTest>

#include "app/ApplicationInstances.h"
#include "app/startup.h"
#include "app/u_wZubAwbMenu.h"
#include "awb/u_dmAWB.h"
#include "awb/u_fmxProcAWB.h"
#include "login/u_dmCon.h"
#include "tests/procawb/ProcAwbFixture.h"
#include "tests/support/TestFixture.h"

// The holder itself: its place at start-up, its components, and transport failures of
// each of its HTTP stacks.
class ProcAwbHolderTest : public QObject
{
    Q_OBJECT

    TestFixture<ProcAwbFixture> f;

private slots:
    void initTestCase() { pinTestLocale(); }

    void createdAtStartUpAndNeverShown()
    {
        // Runs before any f.create(), so the globals checked below are exactly the ones this
        // start-up call builds.
        createApplicationInstances();
        QVERIFY(fmxProcAWB);
        QVERIFY(dmAWB);
        QCOMPARE(fmxProcAWB->objectName(), QStringLiteral("fmxProcAWB"));
        QCOMPARE(fmxProcAWB->windowTitle(), QStringLiteral("fmxProcAWB"));
        QVERIFY(!fmxProcAWB->isVisible());
        // No token or base URL exists until GetTokenSameDay runs.
        QVERIFY(fmxProcAWB->vTokenSameDay.isEmpty());
        QVERIFY(fmxProcAWB->vBaseUrlSameDay.isEmpty());
        // Compared by address: the dataset must use the very connection object owned by dmCon, not
        // a copy.
        QCOMPARE(fmxProcAWB->dsFirmaServiciiWeb.connection(), &dmCon->conZub);
        QCOMPARE(fmxProcAWB->dsAwbColeteAgg.sql(),
                 QStringLiteral("select string_agg(nr_colet, '|') as agg_colete from awb_colete where awb = :pAwb"));
        // Both the REST client and the plain HTTP stack start with 30-second connect and read
        // limits; serverThatNeverAnswers lowers them afterwards.
        QCOMPARE(fmxProcAWB->RESTClient1.timeouts().connectSeconds, 30L);
        QCOMPARE(fmxProcAWB->RESTClient1.timeouts().readSeconds, 30L);
        QCOMPARE(fmxProcAWB->httpTimeouts.connectSeconds, 30L);
        QCOMPARE(fmxProcAWB->httpTimeouts.readSeconds, 30L);
        // Every global, dmCon and wZubAwbMenu included, must be null afterwards, so the f.create()
        // in the next slot starts with no instances left over.
        ApplicationInstances::destroyAll();
        QVERIFY(!fmxProcAWB && !dmAWB && !dmCon && !wZubAwbMenu);
    }

    void connectionRefused()
    {
        f.create();
        f.reset();
        const QString refused = QStringLiteral("https://127.0.0.1:%1").arg(refusedPort());
        // One call per HTTP path: the REST client, the plain GET, and the fncDPDPrintAWB and
        // fncFanCourierPrintAWB requests. fncDPDPrintAWB is given the full print URL with its
        // trailing "?", fncFanCourierPrintAWB only the base.
        const QList<std::function<void()>> calls{
            [&] { fmxProcAWB->fncGetStatusAWBNemo(refused, QStringLiteral("k"), QStringLiteral("1")); },  // REST
            [&] { fmxProcAWB->fncNemoPrintAWB(refused, QStringLiteral("k"), QStringLiteral("1")); },  // plain GET
            [&] { fmxProcAWB->fncDPDPrintAWB(QString(), QStringLiteral("u"), QStringLiteral("p"), refused + "/print?", QStringLiteral("1")); },
            [&] { fmxProcAWB->fncFanCourierPrintAWB(QString(), QStringLiteral("u"), QStringLiteral("p"), refused, QStringLiteral("1")); },
        };
        for (const auto &call : calls) {
            const QString error = ProcAwbFixture::errorOf(call);
            QVERIFY2(error.startsWith(QLatin1String("Failed to connect to 127.0.0.1 port")), qPrintable(error));
        }
        // A failed connection must leave no label behind under either file name a print could
        // write.
        QVERIFY(!f->fileExists("awb.pdf"));
        QVERIFY(!f->fileExists("Awb_1.pdf"));
    }

    void cancelRegisterFailureNamesTheAwb_data()
    {
        QTest::addColumn<QString>("courier");
        QTest::addColumn<QString>("awb");
        // Each courier value selects its cancel procedure below, and its AWB is written in that
        // courier's number form.
        QTest::newRow("DPD") << "DPD" << "80912345678";
        QTest::newRow("SameDay") << "SameDay" << "1SDY241067423";
        QTest::newRow("NemoExpres") << "NemoExpres" << "5001234567";
    }
    void cancelRegisterFailureNamesTheAwb()
    {
        QFETCH(QString, courier);
        QFETCH(QString, awb);
        f->reset();
        // The register row must exist so that the deletion after the courier's cancellation has
        // something to remove.
        f->addAwb(awb, courier);
        // fncDPDStergeAWB takes credentials and the full cancel URL, fncSameDayStergeAWB only the
        // AWB, and fncNemoStergeAWB the mock's base URL and a key.
        const std::function<void()> cancel = courier == QLatin1String("DPD")
            ? std::function<void()>([&] { fmxProcAWB->fncDPDStergeAWB(QString(), QStringLiteral("u"), QStringLiteral("p"),
                                                                      f->dpd->baseUrl() + QStringLiteral("/shipment/cancel?"), awb); })
            : courier == QLatin1String("SameDay") ? std::function<void()>([&] { fmxProcAWB->fncSameDayStergeAWB(awb); })
                                                  : std::function<void()>([&] { fmxProcAWB->fncNemoStergeAWB(f->nemo->baseUrl(), QStringLiteral("k"), awb); });
        // Renaming o_awb_sterge makes the register step fail after the courier mock has accepted
        // the cancellation. It is renamed back before any QVERIFY, so a failing check cannot leave
        // the database without the function.
        f->db.sql(QStringLiteral("ALTER FUNCTION o_awb_sterge(text) RENAME TO o_awb_sterge_x"));
        const QString error = ProcAwbFixture::errorOf(cancel);
        f->db.sql(QStringLiteral("ALTER FUNCTION o_awb_sterge_x(text) RENAME TO o_awb_sterge"));
        // The message must name the AWB and courier, then carry the database error, which mentions
        // the missing function.
        QVERIFY2(error.startsWith(QStringLiteral("AWB %1 a fost anulat la %2, dar a ramas in registru: ").arg(awb, courier)),
                 qPrintable(error));
        QVERIFY2(error.contains(QLatin1String("o_awb_sterge")), qPrintable(error));
        // The failed register step leaves the row in place.
        QVERIFY(f->inRegister(awb));
    }

    // A label's name holds, from the AWB number and the type, only ASCII letters, digits, '-'
    // and '_': nothing that could leave the home folder, hide, draw like a slash or be written
    // as another character. The message shows every other character as \uXXXX.
    void labelNamesThatCouldLeaveTheHomeFolderAreRefused_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("awb");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("error");
        // The same reason ends both the AWB message and the type message.
        const QString why = QStringLiteral("(se admit doar litere si cifre ASCII, \"-\" si \"_\").");
        const QString awbError = QStringLiteral("Numarul AWB \"%1\" nu poate fi folosit in numele fisierului etichetei ") + why;
        QTest::newRow("Nemo HTML, parent folder") << "nemoHtml" << "../../x" << "html"
                                                  << awbError.arg("\\u002e\\u002e\\u002f\\u002e\\u002e\\u002fx");
        QTest::newRow("Nemo PDF, slash") << "nemoPdf" << "50/01" << "pdf" << awbError.arg("50\\u002f01");
        QTest::newRow("Nemo PDF, backslash") << "nemoPdf" << "..\\x" << "pdf" << awbError.arg("\\u002e\\u002e\\u005cx");
        QTest::newRow("SameDay, dots") << "sameDay" << ".." << "pdf" << awbError.arg("\\u002e\\u002e");
        QTest::newRow("SameDay, blank") << "sameDay" << "1SDY 2" << "pdf" << awbError.arg("1SDY\\u00202");
        QTest::newRow("SameDay, line break") << "sameDay" << "1SDY\n2" << "pdf" << awbError.arg("1SDY\\u000a2");
        QTest::newRow("SameDay, NUL") << "sameDay" << QString(QChar(0)) + "1" << "pdf" << awbError.arg("\\u00001");
        // An empty AWB is refused as well, with nothing between the quotes.
        QTest::newRow("SameDay, empty") << "sameDay" << "" << "pdf" << awbError.arg("");
        // Names that would lie about themselves: turned around, hidden letters, look-alike
        // slashes, blanks that are not blanks, line separators, letters beyond ASCII.
        const struct
        {
            // Each row gives the test's row name, the procedure to call, the AWB and its expected
            // escaped form; all of them use the "pdf" type.
            const char *name;
            const char *procedure;
            QString awb;
            const char *shown;
        } lying[] = {
            {"right-to-left override", "nemoPdf", QString::fromUtf8("5001\u202Efdp.exe"), "5001\\u202efdp\\u002eexe"},
            {"zero-width space", "nemoHtml", QString::fromUtf8("5001\u200B234"), "5001\\u200b234"},
            {"byte-order mark", "sameDay", QString(QChar(0xFEFF)) + "1SDY1", "\\ufeff1SDY1"},
            {"format character beyond the first plane", "sameDay", QString::fromUtf8("1SDY\U000E0001"), "1SDY\\ue0001"},
            {"division slash", "nemoPdf", QString::fromUtf8("50\u221501"), "50\\u221501"},
            {"fullwidth solidus", "nemoPdf", QString::fromUtf8("50\uFF0F01"), "50\\uff0f01"},
            {"big solidus", "nemoPdf", QString::fromUtf8("50\u29F801"), "50\\u29f801"},
            {"box-drawing diagonal", "nemoPdf", QString::fromUtf8("50\u257101"), "50\\u257101"},
            {"mathematical rising diagonal", "nemoHtml", QString::fromUtf8("50\u27CB01"), "50\\u27cb01"},
            {"combining long solidus overlay", "sameDay", QString::fromUtf8("1SDY\u03381"), "1SDY\\u03381"},
            {"line separator", "nemoPdf", QString::fromUtf8("5001\u2028234"), "5001\\u2028234"},
            {"paragraph separator", "sameDay", QString::fromUtf8("1SDY\u20291"), "1SDY\\u20291"},
            {"no-break space", "nemoHtml", QString::fromUtf8("5001\u00A0234"), "5001\\u00a0234"},
            {"ideographic space", "sameDay", QString::fromUtf8("1SDY\u30001"), "1SDY\\u30001"},
            {"variation selector", "nemoPdf", QString::fromUtf8("5001\uFE0F"), "5001\\ufe0f"},
            {"letter beyond ASCII", "nemoPdf", QString::fromUtf8("500\u0131"), "500\\u0131"},
            {"fullwidth digit", "sameDay", QString::fromUtf8("1SDY\uFF11"), "1SDY\\uff11"},
            // would be written as U+FFFD, so that two AWB numbers would share one label
            {"lone high surrogate", "nemoPdf", QStringLiteral("5001") + QChar(0xD800), "5001\\ud800"},
            {"lone low surrogate", "sameDay", QChar(0xDC00) + QStringLiteral("1SDY"), "\\udc001SDY"},
        };
        // Rows are named "procedure, name", for example "nemoPdf, right-to-left override".
        for (const auto &row : lying)
            QTest::addRow("%s, %s", row.procedure, row.name) << row.procedure << row.awb << "pdf" << awbError.arg(row.shown);
        // The type goes through the same character rule as the AWB: every '/' and '.' is escaped.
        QTest::newRow("SameDay, type with a path")
            << "sameDay" << "1SDY1" << "/../../x"
            << QStringLiteral("Tipul etichetei \"\\u002f\\u002e\\u002e\\u002f\\u002e\\u002e\\u002fx\" nu poate fi folosit in numele "
                              "fisierului ") + why;
        // Only the dot makes "pdf.exe" unfit; the AWB 1SDY1 in this row passes on its own.
        QTest::newRow("SameDay, type with a dot") << "sameDay" << "1SDY1" << "pdf.exe"
                                                  << QStringLiteral("Tipul etichetei \"pdf\\u002eexe\" nu poate fi folosit in numele "
                                                                    "fisierului ") + why;
        // "Awb_" + 248 + ".pdf" is 256 bytes, one more than a file name may hold.
        const QString longAwb(248, u'7');
        QTest::newRow("Nemo PDF, name of 256 bytes")
            << "nemoPdf" << longAwb << "pdf"
            << QStringLiteral("Numele fisierului etichetei AWB %1 ar avea 256 de octeti; sistemul de fisiere admite cel mult 255.")
                   .arg(longAwb);
        // "Awb_" (4) + 247 digits + ".html" (5) is also 256 bytes, so the longer extension moves
        // the limit down by one digit.
        QTest::newRow("SameDay, name of 256 bytes with its type")
            << "sameDay" << QString(247, u'7') << "html"
            << QStringLiteral("Numele fisierului etichetei AWB %1 ar avea 256 de octeti; sistemul de fisiere admite cel mult 255.")
                   .arg(QString(247, u'7'));
    }
    // The check must hit before anything reaches a server or the disk, whatever the procedure.
    void labelNamesThatCouldLeaveTheHomeFolderAreRefused()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, awb);
        QFETCH(QString, type);
        QFETCH(QString, error);
        f->reset();
        const QDir home(f->home.path());
        // The listing includes hidden entries, so a refused name cannot slip out as a dot-file
        // unseen.
        const QStringList before = home.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QString nemo = f->nemo->baseUrl();
        const QString message = ProcAwbFixture::errorOf([&] {
            // Only fncSameDayPrintAwb takes the type column; the Nemo rows ignore it and always
            // use "pdf".
            if (procedure == QLatin1String("nemoHtml"))
                fmxProcAWB->fncNemoPrintAWB_html(nemo, QStringLiteral("k"), awb);
            else if (procedure == QLatin1String("nemoPdf"))
                fmxProcAWB->fncNemoPrintAWB(nemo, QStringLiteral("k"), awb);
            else
                fmxProcAWB->fncSameDayPrintAwb(type, awb);
        });
        QCOMPARE(message, error);
        // Neither mock may have seen a request.
        QCOMPARE(f->nemo->requestCount() + f->sameDay->requestCount(), 0);  // refused before any request
        // An unchanged listing shows that nothing was written in the home folder, hidden files
        // included.
        QCOMPARE(home.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }

    void serverThatNeverAnswers()
    {
        SilentServer silent;
        // Both stacks get a 1-second limit beside the 30-second one, so each call below gives up
        // after about a second instead of thirty. The values are not restored before f.release().
        fmxProcAWB->RESTClient1.setTimeouts({30, 1});
        fmxProcAWB->httpTimeouts = {30, 1};
        f->db.sql(QStringLiteral("UPDATE firma_servicii_web SET protocol_transmisie = 'http', adresa_ip = '%1' WHERE firma = 'SameDay'")
                      .arg(silent.baseUrl().mid(7)));
        const QList<std::function<void()>> calls{
            [&] { fmxProcAWB->GetTokenSameDay(); },  // REST
            [&] { fmxProcAWB->fncNemoPrintAWB(silent.baseUrl(), QStringLiteral("k"), QStringLiteral("1")); },
            [&] { fmxProcAWB->fncFanCourierStergeAWB(QString(), QStringLiteral("u"), QStringLiteral("p"), silent.baseUrl(), QStringLiteral("1")); },
        };
        for (const auto &call : calls) {
            const QString error = ProcAwbFixture::errorOf(call);
            // Each call must end with the stack's timeout error.
            QVERIFY2(error.startsWith(QLatin1String("Operation too slow")), qPrintable(error));
        }
        // This is the last slot, so the fixture created in connectionRefused is released here.
        f.release();
    }
};

QTEST_MAIN(ProcAwbHolderTest)
#include "tst_procawb_holder.moc"
