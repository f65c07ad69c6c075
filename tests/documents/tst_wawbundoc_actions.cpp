/*
 * Drives the four AWB buttons of the single-document window (PDF label, HTML label, status and
 * delete) against fake courier servers kept by one shared UnDocFixture. The fixture is created
 * once and reset before each slot. oneAwb records a document with one AWB, searches, and selects
 * both rows. A slot then clicks a button and checks the recorded dialogs, opened files, requests
 * per fake and grid columns. The data-driven slots share the couriers() table, which pairs each
 * courier text with an AWB number and the account that its request must carry.
 */
#include <QFile>
#include <QTableView>
#include <QTest>

#include "documents/u_wAwbUnDoc.h"
#include "tests/documents/UnDocFixture.h"
#include "tests/support/TestFixture.h"

namespace
{
    // The one document key every slot records and selects; addAwb and awbRows take it to find that
    // document's AWBs.
    const DocKey doc{QDate(2026, 12, 1), QStringLiteral("AVZ_C"), QStringLiteral("AV-1")};
}

// The AWB buttons of the single-document list, driven through the window against the fake
// courier services: what each courier is asked with which account, which file opens, what the
// register and the grids show afterwards.
class UnDocActionsTest : public QObject
{
    Q_OBJECT

    TestFixture<UnDocFixture> u;

    // Any text other than the first three falls to the nemo fake, including unknown courier texts
    // such as "dpd".
    FakeHttpServer *fake(const QString &courier) const
    {
        if (courier == QLatin1String("Fan Courier"))
            return u->f.fan.get();
        if (courier == QLatin1String("DPD"))
            return u->f.dpd.get();
        if (courier == QLatin1String("SameDay"))
            return u->f.sameDay.get();
        return u->f.nemo.get();
    }

    // The account a courier request was made with: the user for FanCourier, DPD and the
    // SameDay authentication, the API key for NemoExpres.
    QString accountUsed(const QString &courier) const
    {
        // With no request at all, a fixed marker comes back, so a comparison against an account
        // shows a readable difference.
        const QList<RecordedRequest> requests = fake(courier)->requests();
        if (requests.isEmpty())
            return QStringLiteral("<no request>");
        // The SameDay row reads a header of the first request, its authentication call. The other
        // couriers read a form field of the last request.
        if (courier == QLatin1String("SameDay"))
            return QString::fromUtf8(requests.first().header("X-AUTH-USERNAME"));
        if (courier == QLatin1String("NemoExpres"))
            return requests.last().field(QStringLiteral("api_key"));
        return requests.last().field(QStringLiteral("username"));
    }

    // Zero means none of the four fakes was contacted by the clicks so far.
    int requestsToAll() const
    {
        return u->f.fan->requestCount() + u->f.dpd->requestCount() + u->f.sameDay->requestCount()
            + u->f.nemo->requestCount();
    }

    // One document with one AWB, searched and selected.
    void oneAwb(const QString &awb, const QString &courier, const QStringList &parcels = {})
    {
        // Order matters: the document must exist before its AWB is added, and both before the
        // search that lists them. If a selection fails, only oneAwb returns early.
        u->f.db.addDoc(doc);
        u->addAwb(doc, awb, courier, QStringLiteral("Turda"), parcels);
        u->search(u->day);
        QVERIFY(u->selectDocument(doc));
        QVERIFY(u->selectAwb(awb));
    }

    void couriers()
    {
        QTest::addColumn<QString>("courier");
        QTest::addColumn<QString>("awb");
        QTest::addColumn<QString>("account");
        QTest::newRow("FanCourier") << "Fan Courier" << "2004900850011" << "fan.turda";
        QTest::newRow("DPD") << "DPD" << "80912345678" << "dpd.turda";
        QTest::newRow("SameDay") << "SameDay" << "1SDY241067423" << "smd.user";  // the company's account
        QTest::newRow("NemoExpres") << "NemoExpres" << "5001234567" << "nemo.turda.key";
    }

private slots:
    void initTestCase()
    {
        // Created once for all slots and released in cleanupTestCase.
        u.create();
    }
    void init() { u->reset(); }
    void cleanupTestCase() { u.release(); }

    void beforeTheFirstSearch()
    {
        // Four clicks are made but only three errors are expected, one each for PDF, status and
        // delete. The HTML print adds no error, and by the checks that follow no question,
        // message, opened file or request either.
        u->click(QStringLiteral("ButtonPrintAwbPDF"));
        u->click(QStringLiteral("ButtonAwbGetStatus"));
        u->click(QStringLiteral("ButtonDeleteAwb"));
        u->click(QStringLiteral("ButtonPrintAwbHTML"));
        QCOMPARE(u->f.dialogs.errors,
                 QStringList({"Nu aveti AWB.", "Documentul nu are AWB.", "Nu aveti AWB-uri de sters."}));
        QVERIFY(u->f.dialogs.questions.isEmpty());
        QVERIFY(u->f.dialogs.messages.isEmpty());
        QVERIFY(u->opener.opened.isEmpty());
        QCOMPARE(requestsToAll(), 0);
    }

    void printPdf_data() { couriers(); }
    void printPdf()
    {
        QFETCH(QString, courier);
        QFETCH(QString, awb);
        QFETCH(QString, account);
        // The AWB number is also passed as its only parcel.
        oneAwb(awb, courier, {awb});
        u->click(QStringLiteral("ButtonPrintAwbPDF"));
        QCOMPARE(u->f.dialogs.errors, QStringList());
        // The FanCourier and DPD rows write a fixed file name that each print overwrites. The
        // other two name the file by AWB, for example Awb_5001234567.pdf for the NemoExpres row.
        const QString file = courier == QLatin1String("Fan Courier") || courier == QLatin1String("DPD")
            ? QStringLiteral("awb.pdf")
            : QStringLiteral("Awb_") + awb + QStringLiteral(".pdf");
        QCOMPARE(u->opener.opened, QStringList{u->f.homeFile(file)});
        // The file written to the home folder must begin with the PDF header bytes the fake
        // served.
        QVERIFY(u->f.fileBytes(file).startsWith("%PDF"));
        QCOMPARE(accountUsed(courier), account);
        // The DPD row's label must come from the fake's /print path.
        if (courier == QLatin1String("DPD"))
            QCOMPARE(u->f.dpd->lastRequest().path, QByteArray("/print"));
    }

    void printHtml_data() { couriers(); }
    void printHtml()
    {
        QFETCH(QString, courier);
        QFETCH(QString, awb);
        QFETCH(QString, account);
        oneAwb(awb, courier);
        u->click(QStringLiteral("ButtonPrintAwbHTML"));
        QCOMPARE(u->f.dialogs.errors, QStringList());
        // The DPD row gets an information message instead of a label: nothing is requested or
        // opened. The return also skips the account check, which would otherwise read the
        // no-request marker.
        if (courier == QLatin1String("DPD")) {
            QCOMPARE(u->f.dialogs.messages, QStringList{"Awb-urile de la DPD se pot printa doar in format PDF. "
                                                        "Folositi butonul \"Print AWB - PDF\""});
            QCOMPARE(requestsToAll(), 0);
            QVERIFY(u->opener.opened.isEmpty());
            return;
        }
        // The same naming rule as the PDF print, with .html: awb.html for the Fan Courier row,
        // Awb_<awb>.html for the others.
        const QString file = courier == QLatin1String("Fan Courier") ? QStringLiteral("awb.html")
                                                                      : QStringLiteral("Awb_") + awb + QStringLiteral(".html");
        QCOMPARE(u->opener.opened, QStringList{u->f.homeFile(file)});
        QVERIFY(u->f.fileBytes(file).contains("<html"));
        QCOMPARE(accountUsed(courier), account);
    }

    void getStatus_data() { couriers(); }
    void getStatus()
    {
        QFETCH(QString, courier);
        QFETCH(QString, awb);
        QFETCH(QString, account);
        oneAwb(awb, courier);
        // Recorded behind the window's back: only a re-read of the AWB list shows it.
        u->addAwb(doc, QStringLiteral("X") + awb, courier);
        u->click(QStringLiteral("ButtonAwbGetStatus"));
        // SameDay and NemoExpres re-read the AWB list after the status call, so Grid2 grows to two
        // rows. The FanCourier and DPD rows still show only the first AWB.
        const bool reread = courier == QLatin1String("SameDay") || courier == QLatin1String("NemoExpres");
        QCOMPARE(u->column(QStringLiteral("Grid2"), QStringLiteral("awb")).size(), reread ? 2 : 1);
        const QStringList status = u->column(QStringLiteral("Grid2"), QStringLiteral("status"));
        const QStringList date = u->column(QStringLiteral("Grid2"), QStringLiteral("data_status"));
        if (courier == QLatin1String("Fan Courier")) {
            QCOMPARE(u->f.dialogs.errors, QStringList());
            QCOMPARE(u->f.dialogs.messages.size(), 1);
            QVERIFY(u->f.dialogs.messages.first().contains(QLatin1String("AWB-ul a fost inregistrat")));
            // FanCourier's answer goes to a message box; the status column of the one row stays
            // empty.
            QCOMPARE(status, QStringList{QString()});
        } else if (courier == QLatin1String("DPD")) {
            // The DPD row is refused before any request is made, so the account check is skipped.
            QCOMPARE(u->f.dialogs.errors, QStringList{"Get Status nu a fost implementat pentru firma de curier DPD."});
            QCOMPARE(requestsToAll(), 0);
            return;
        } else {
            QCOMPARE(u->f.dialogs.errors, QStringList());
            // The first row is the selected AWB; the status the fake reports is written into it
            // along with a non-empty date.
            QCOMPARE(status.first(), QString::fromLatin1(courier == QLatin1String("SameDay") ? "AWB Emis" : "livrat"));
            QVERIFY(!date.first().isEmpty());
        }
        QCOMPARE(accountUsed(courier), account);
    }

    void deleteConfirmed_data() { couriers(); }
    void deleteConfirmed()
    {
        QFETCH(QString, courier);
        QFETCH(QString, awb);
        QFETCH(QString, account);
        oneAwb(awb, courier, {awb});
        QCOMPARE(u->column(QStringLiteral("Grid1"), QStringLiteral("are_awb")), QStringList{"true"});
        // The queued answer is consumed by the confirmation question; true confirms the delete.
        u->f.dialogs.answers << true;
        u->click(QStringLiteral("ButtonDeleteAwb"));
        QCOMPARE(u->f.dialogs.questions, QStringList{"Doriti sa stergeti AWB-ul?"});
        QCOMPARE(u->f.dialogs.errors, QStringList());
        QCOMPARE(accountUsed(courier), account);
        // After the delete, the database holds no AWB rows for the document and both grids have
        // been re-read.
        QCOMPARE(u->awbRows(doc), QStringList());
        QCOMPARE(u->column(QStringLiteral("Grid2"), QStringLiteral("awb")), QStringList());
        // Both lists were read again: the document no longer shows an AWB.
        QCOMPARE(u->column(QStringLiteral("Grid1"), QStringLiteral("are_awb")), QStringList{"false"});
    }

    void deleteNotConfirmed()
    {
        oneAwb(QStringLiteral("5001234567"), QStringLiteral("NemoExpres"));
        // Added only in the database. Because Grid2 still shows one AWB after the cancelled
        // delete, the list was not read again.
        u->addAwb(doc, QStringLiteral("5009999999"), QStringLiteral("NemoExpres"));  // behind the window's back
        u->f.dialogs.answers << false;
        u->click(QStringLiteral("ButtonDeleteAwb"));
        QCOMPARE(u->f.dialogs.messages, QStringList{"Stergere anulata."});
        QCOMPARE(requestsToAll(), 0);
        QCOMPARE(u->column(QStringLiteral("Grid2"), QStringLiteral("awb")), QStringList{"5001234567"});
    }

    void sameDayRefusalLeavesTheGrids()
    {
        oneAwb(QStringLiteral("1SDY241067423"), QStringLiteral("SameDay"));
        u->addAwb(doc, QStringLiteral("1SDY999"), QStringLiteral("SameDay"));
        // Any DELETE on an AWB path gets a 400 JSON reply from this fake.
        u->f.sameDay->reply("DELETE", "/api/awb/([^/]+)", {400, "application/json", R"({"code":400,"message":"Nu"})"});
        u->f.dialogs.answers << true;
        u->click(QStringLiteral("ButtonDeleteAwb"));
        // A refused delete gives one error and no re-read: Grid2 keeps its single row, and both
        // AWBs remain in the database.
        QCOMPARE(u->f.dialogs.errors.size(), 1);
        QCOMPARE(u->column(QStringLiteral("Grid2"), QStringLiteral("awb")), QStringList{"1SDY241067423"});
        QCOMPARE(u->awbRows(doc).size(), 2);
    }

    void fanCourierRefusalIsShownAndTheListsReread()
    {
        oneAwb(QStringLiteral("2004900850011"), QStringLiteral("Fan Courier"));
        u->addAwb(doc, QStringLiteral("2004900850099"), QStringLiteral("Fan Courier"));
        // The fake answers with status 200 but an error text in the body.
        u->f.fan->reply("POST", "/delete_awb_integrat.php", {200, "text/html", "Error awb number."});
        u->f.dialogs.answers << true;
        u->click(QStringLiteral("ButtonDeleteAwb"));
        // That text is shown as a message, not an error. The lists are then re-read, which is why
        // Grid2 shows the AWB added behind the window's back.
        QCOMPARE(u->f.dialogs.errors, QStringList());
        QCOMPARE(u->f.dialogs.messages.size(), 1);
        QVERIFY(u->f.dialogs.messages.first().contains(QLatin1String("Error awb number.")));
        QCOMPARE(u->column(QStringLiteral("Grid2"), QStringLiteral("awb")),
                 QStringList({"2004900850011", "2004900850099"}));
    }

    // A courier text that differs from the four only in case matches none of them.
    void unknownCourierText()
    {
        // The lower-case text matches none of the courier branches, so every action does nothing.
        // Even a confirmed delete sends nothing and leaves both AWBs listed.
        oneAwb(QStringLiteral("X1"), QStringLiteral("dpd"));
        u->addAwb(doc, QStringLiteral("X2"), QStringLiteral("dpd"));
        u->click(QStringLiteral("ButtonPrintAwbPDF"));
        u->click(QStringLiteral("ButtonPrintAwbHTML"));
        u->click(QStringLiteral("ButtonAwbGetStatus"));
        QVERIFY(u->f.dialogs.errors.isEmpty());
        QVERIFY(u->f.dialogs.messages.isEmpty());
        u->f.dialogs.answers << true;
        u->click(QStringLiteral("ButtonDeleteAwb"));
        QCOMPARE(requestsToAll(), 0);
        QVERIFY(u->opener.opened.isEmpty());
        QCOMPARE(u->column(QStringLiteral("Grid2"), QStringLiteral("awb")), QStringList({"X1", "X2"}));
    }

    void actionsApplyToTheCurrentAwb()
    {
        oneAwb(QStringLiteral("5001111111"), QStringLiteral("NemoExpres"));
        u->addAwb(doc, QStringLiteral("5002222222"), QStringLiteral("NemoExpres"));
        // A second search brings the AWB added behind the window's back into Grid2, so the second
        // AWB can be selected.
        u->search(u->day);
        QVERIFY(u->selectAwb(QStringLiteral("5002222222")));
        u->click(QStringLiteral("ButtonPrintAwbPDF"));
        // Both the file name and the awbno field show that the print went for the selected row,
        // not the first one.
        QCOMPARE(u->opener.opened, QStringList{u->f.homeFile(QStringLiteral("Awb_5002222222.pdf"))});
        QCOMPARE(u->f.nemo->lastRequest().field(QStringLiteral("awbno")), QStringLiteral("5002222222"));
    }

    // A label the system cannot open: the operator learns where it is, and it stays there.
    void labelThatCannotBeOpened()
    {
        oneAwb(QStringLiteral("5001234567"), QStringLiteral("NemoExpres"));
        // The recording opener reports failure from here on, but it still records the path it was
        // asked to open.
        u->opener.succeeds = false;
        u->click(QStringLiteral("ButtonPrintAwbPDF"));
        const QString path = u->f.homeFile(QStringLiteral("Awb_5001234567.pdf"));
        QCOMPARE(u->opener.opened, QStringList{path});
        QCOMPARE(u->f.dialogs.errors.size(), 1);
        // On failure the check prints the whole error text, to show which path the operator was
        // told.
        QVERIFY2(u->f.dialogs.errors.first().contains(path), qPrintable(u->f.dialogs.errors.first()));
        QVERIFY(QFile::exists(path));
    }
};

QTEST_MAIN(UnDocActionsTest)
#include "tst_wawbundoc_actions.moc"
