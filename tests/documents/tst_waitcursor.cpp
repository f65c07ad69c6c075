/*
 * Checks that the application's override cursor is the wait cursor while an action in the
 * single-document window waits on a courier, and that it is gone again before any message box
 * appears. Each data row gets fresh HTTPS fakes; init points the couriers' rows in
 * firma_servicii_web at their ports. A fake's route handler runs on the fake's thread and stores
 * the cursor it sees in m_shapeDuringRequest. CursorAtDialogs records the cursor at each box. The
 * last test drives RequestScope directly to check nesting, exceptions and other threads.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include <QCursor>
#include <QDateEdit>
#include <QGuiApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "app/u_wZubAwbMenu.h"
#include "documents/u_wAwbUnDoc.h"
#include "platform/net/RequestObserver.h"
#include "tests/documents/GridRows.h"
#include "tests/documents/MultiDocSession.h"
#include "tests/fakes/CompressedBody.h"
#include "tests/fakes/FakeCouriers.h"
#include "tests/support/FindControl.h"
#include "tests/support/RecordingOpener.h"
#include "tests/support/SqlLiterals.h"
#include "tests/support/TestFixture.h"

// Lets FakeReply values sit in the QTest data table and be read back with QFETCH.
Q_DECLARE_METATYPE(FakeReply)

namespace
{
    // Both sentinels are negative, so they never equal a Qt::CursorShape value, which is never
    // negative.
    const int noOverrideCursor = -1;
    // Stays in m_shapeDuringRequest when no request reached the fake, as opposed to a request that
    // ran with no override cursor.
    const int noRequest = -2;

    // Shape of the cursor on top of the override stack, or noOverrideCursor when nothing is
    // pushed.
    int overrideShape()
    {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        return cursor ? int(cursor->shape()) : noOverrideCursor;
    }

    // The operator at the message boxes, noting whether the wait cursor was still shown
    // when each one came up.
    class CursorAtDialogs : public ScriptedDialogs
    {
    public:
        // The shape is taken before the base class handles the text, so it is the cursor at the
        // moment the box would come up.
        void showMessage(const QString &text) override
        {
            shapes << overrideShape();
            ScriptedDialogs::showMessage(text);
        }
        void showError(const QString &text) override
        {
            shapes << overrideShape();
            ScriptedDialogs::showError(text);
        }
        // One entry per message or error, in the order they came; emptied in init.
        QList<int> shapes;
    };
}

// The wait cursor while an operator action waits for a courier, in the program as it starts:
// the single-document list asks NemoExpres for a status (a REST request), FanCourier for a
// PDF label (a multipart post) and DPD for one (a download into a file). Each courier answers
// after a delay, with the answer, a refusal or a reply cut short, or cannot be reached at all.
class WaitCursorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MultiDocSession> s;
    // Lives for the whole test case; its errors and shapes are cleared before every row.
    std::unique_ptr<CursorAtDialogs> dialogs;
    // Created again for each row, so routes from earlier rows are gone and the ports written by
    // pointAt belong to these fakes.
    std::unique_ptr<FakeFanCourier> fan;
    std::unique_ptr<FakeDpd> dpd;
    std::unique_ptr<FakeNemo> nemo;
    RecordingOpener opener;
    // Atomic because the fake's thread writes it while the test thread reads it; reset to
    // noRequest in init.
    std::atomic<int> m_shapeDuringRequest{noRequest};
    const QDate m_day = QDate::currentDate().addDays(-1);

    // Any name other than the first two falls through to the NemoExpres fake.
    FakeHttpServer *fake(const QString &courier) const
    {
        if (courier == QLatin1String("Fan Courier"))
            return fan.get();
        if (courier == QLatin1String("DPD"))
            return dpd.get();
        return nemo.get();
    }

    // The courier name goes through sqlText into the WHERE clause; only that courier's address
    // changes.
    void pointAt(const QString &courier, int port)
    {
        s->db().execCompany(QStringLiteral("UPDATE firma_servicii_web SET adresa_ip = '127.0.0.1:%1' WHERE firma = %2")
                                .arg(port)
                                .arg(sqlText(courier)));
    }

    // The courier answers after a while; meanwhile it notes the application's cursor.
    void answerLate(FakeHttpServer *server, const QByteArray &method, const QString &path, const FakeReply &reply)
    {
        // The reply is captured by value, so the handler does not depend on the caller's argument
        // after answerLate returns.
        server->route(method, path, [this, reply](const RecordedRequest &, const QRegularExpressionMatch &) {
            // Read on the fake's thread while the program's thread is blocked in the request:
            // it pushed the cursor before sending the request and takes it away only after
            // this answer arrives, so nothing changes the cursor stack during this read.
            m_shapeDuringRequest = overrideShape();
            // The cursor is read first and the answer is held back after it, so the program waits
            // on a request that is still open.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return reply;
        });
    }

    void click(const char *button)
    {
        QTest::mouseClick(findControl<QPushButton>(wAwbUnDoc, button), Qt::LeftButton);
    }

private slots:
    // Opens the single-document window once from the menu's tree item; every row then works in
    // that same window.
    void initTestCase()
    {
        pinTestLocale();
        s = std::make_unique<MultiDocSession>();
        dialogs = std::make_unique<CursorAtDialogs>();
        auto *menu = findControl<QTreeWidget>(wZubAwbMenu, "TreeView1");
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualItemRect(wZubAwbMenu->TreeViewItemDocLivrabile).center());
        QVERIFY(wAwbUnDoc->isVisible());
    }

    void cleanupTestCase()
    {
        dialogs.reset();
        s.reset();
    }

    void init()
    {
        fan = std::make_unique<FakeFanCourier>(FakeHttpServer::Scheme::Https);
        dpd = std::make_unique<FakeDpd>(FakeHttpServer::Scheme::Https);
        nemo = std::make_unique<FakeNemo>(FakeHttpServer::Scheme::Https);
        // All AWB tables and courier accounts are emptied, and identities restart. Each courier
        // gets one AWB on document AV-1 dated m_day. adresa_ip starts empty and is filled by
        // pointAt below.
        s->db().execCompany(QStringLiteral(
            "TRUNCATE awb_colete, awb, doc, firma_servicii_web RESTART IDENTITY CASCADE;"
            "INSERT INTO firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
            "protocol_transmisie, eu_punct_lucru) VALUES "
            "('Fan Courier', '7032158', 'Cluj', 'fan.user', 'fan.pass', '', 'https', 'Sediu'), "
            "('DPD', '400117223', 'Cluj', 'dpd.user', 'dpd.pass', '', 'https', 'Sediu'), "
            "('NemoExpres', '3107', 'Cluj', 'nemo.user', 'nemo.key', '', 'https', 'Sediu');"
            "INSERT INTO doc (data_doc, tip_doc, nr_doc, eu_punct_lucru) VALUES (%1, 'AVZ_C', 'AV-1', 'Sediu');"
            "INSERT INTO awb (awb, firma_curier, data_doc, tip_doc, nr_doc, data_awb, tip_flux_awb, loc_emitere_awb) VALUES "
            "('2004900850011', 'Fan Courier', %1, 'AVZ_C', 'AV-1', %1, 'trimitere', 'Cluj'), "
            "('80912345678', 'DPD', %1, 'AVZ_C', 'AV-1', %1, 'trimitere', 'Cluj'), "
            "('5001234567', 'NemoExpres', %1, 'AVZ_C', 'AV-1', %1, 'trimitere', 'Cluj');")
                                .arg(sqlDate(m_day)));
        for (const QString &courier : {QStringLiteral("Fan Courier"), QStringLiteral("DPD"), QStringLiteral("NemoExpres")})
            pointAt(courier, fake(courier)->port());
        dialogs->clear();
        dialogs->shapes.clear();
        opener.opened.clear();
        m_shapeDuringRequest = noRequest;
    }

    void waitCursorWhileTheCourierIsAsked_data()
    {
        QTest::addColumn<QString>("courier");
        QTest::addColumn<QString>("awb");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("error");  // the start of the error shown; empty for none

        // One courier action: its button, request and path, a successful answer, a refusal and the
        // start of the error the refusal must produce.
        struct Action
        {
            const char *name, *courier, *awb, *button, *method, *path;
            FakeReply answer, refusal;
            const char *refusalError;
        };
        const QByteArray status = R"({"status":"done","data":{"no":"5001234567","status":"livrat","date":1765530000}})";
        const Action actions[] = {
            {"NemoExpres status", "NemoExpres", "5001234567", "ButtonAwbGetStatus", "GET", "/get_status",
             {200, "application/json", status}, {404, "application/json", R"({"status":"failed","message":"AWB inexistent"})"},
             "Error Message = "},
            {"FanCourier label", "Fan Courier", "2004900850011", "ButtonPrintAwbPDF", "POST", "/view_awb_integrat_pdf.php",
             {200, "application/pdf", fakePdf("FanCourier")}, {404, "text/html", "AWB inexistent"}, "HTTP/1.1 404"},
            {"DPD label", "DPD", "80912345678", "ButtonPrintAwbPDF", "GET", "/print", {200, "application/pdf", fakePdf("DPD")},
             {400, "application/json", R"({"error":{"message":"Invalid parcel","code":0}})"}, "StatusCode=400"},
        };
        // Each action becomes four rows (answered, refused, cut short, unreachable), so 3 actions
        // give 12 rows.
        for (const Action &a : actions) {
            const auto row = [&](const char *outcome, const FakeReply &reply, bool reachable, const QString &error) {
                QTest::addRow("%s, %s", a.name, outcome) << QString::fromLatin1(a.courier) << QString::fromLatin1(a.awb)
                                                         << QByteArray(a.button) << QByteArray(a.method)
                                                         << QString::fromLatin1(a.path) << reply << reachable << error;
            };
            row("answered", a.answer, true, QString());
            row("refused by the courier", a.refusal, true, QString::fromLatin1(a.refusalError));
            // The good answer gzipped and cut in the middle. The transfer error must reach the
            // operator as an error box.
            row("reply cut short", compressedReply(a.answer, Compression::Gzip, BodyDamage::CutHalfway), true,
                QStringLiteral("Transfer closed before the end of the compressed (gzip) reply"));
            // Keeps the good answer, but the test points the courier at a refused port. The fake
            // is never asked, so its count is 0 and the shape stays noRequest.
            row("courier unreachable", a.answer, false, QStringLiteral("Failed to connect to 127.0.0.1 port"));
        }
    }
    void waitCursorWhileTheCourierIsAsked()
    {
        QFETCH(QString, courier);
        QFETCH(QString, awb);
        QFETCH(QByteArray, button);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        QFETCH(bool, reachable);
        QFETCH(QString, error);
        // The route is set up even for the unreachable row, so a wrongly aimed request would still
        // be counted.
        answerLate(fake(courier), method, path, reply);
        if (!reachable)
            pointAt(courier, refusedPort());
        findControl<QDateEdit>(wAwbUnDoc, "DateEditDataIncep")->setDate(m_day);
        // Reads the list for m_day, so the courier's AWB is in Grid2 and can be selected.
        click("Button1");
        QVERIFY(selectGridRow(findControl<QTableView>(wAwbUnDoc, "Grid2"), QStringLiteral("awb"), awb));
        // Precondition: no cursor is left over from the list read or from an earlier row.
        QCOMPARE(overrideShape(), noOverrideCursor);

        // The action finishes before the click returns, so the request and any message box have
        // already happened when the checks below run.
        click(button.constData());

        QCOMPARE(fake(courier)->requestCount(), reachable ? 1 : 0);
        QCOMPARE(m_shapeDuringRequest.load(), reachable ? int(Qt::WaitCursor) : noRequest);
        QCOMPARE(overrideShape(), noOverrideCursor);
        if (error.isEmpty()) {
            QCOMPARE(dialogs->errors, QStringList());
        } else {
            QCOMPARE(dialogs->errors.size(), 1);
            // Only the start of the error is compared; the full text is printed when it differs.
            QVERIFY2(dialogs->errors.first().startsWith(error), qPrintable(dialogs->errors.first()));
        }
        // No message box of the action came up under the wait cursor.
        QCOMPARE(dialogs->shapes, QList<int>(dialogs->shapes.size(), noOverrideCursor));
    }

    // Requests inside requests show one wait cursor, which goes with the outermost; a request
    // that ends by an exception takes it away too; a request on another thread leaves the
    // cursor alone.
    void nestedFailedAndOtherThreadRequests()
    {
        // The scope checks below need the program's request observer to exist.
        QVERIFY(RequestObserver::instance());
        try {
            // The outermost scope pushes the wait cursor for as long as it lives.
            const RequestScope outer;
            QCOMPARE(overrideShape(), int(Qt::WaitCursor));
            {
                // A nested scope does not push a second cursor: after it ends the wait cursor is
                // still shown, and after the outer ends none is left.
                const RequestScope inner;
                QCOMPARE(overrideShape(), int(Qt::WaitCursor));
            }
            QCOMPARE(overrideShape(), int(Qt::WaitCursor));
            // Leaving the outer scope by an exception must still take the cursor away.
            throw std::runtime_error("the request failed");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(overrideShape(), noOverrideCursor);

        // started makes the test read the cursor only once the thread's scope exists; finish keeps
        // that scope alive until the read is done.
        std::promise<void> started;
        std::promise<void> finish;
        std::thread elsewhere([&] {
            const RequestScope running;
            started.set_value();
            finish.get_future().wait();
        });
        started.get_future().wait();
        const int shapeMeanwhile = overrideShape();
        finish.set_value();
        elsewhere.join();
        QCOMPARE(shapeMeanwhile, noOverrideCursor);
        // The other thread's scope left nothing on the stack after it ended.
        QCOMPARE(overrideShape(), noOverrideCursor);
    }
};

QTEST_MAIN(WaitCursorTest)
#include "tst_waitcursor.moc"
