/*
 * Qt Test cases for the single-document AWB list window, wAwbUnDoc, run through a shared
 * UnDocFixture. Each test seeds documents, positions or AWBs in the fixture's database, runs a
 * search from the fixture's day, and reads the grids back as lists of column text. The fixture is
 * created once for the whole class and reset by init() before every test, so each test starts from
 * that reset state. Refusal tests press all four issue buttons through pressIssueButtons and
 * expect one recorded error per button. A test that replaces a database function puts it back
 * through a scope guard.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

#include "awb/u_dmAWB.h"
#include "common/u_mFilterDs.h"
#include "documents/u_wAwbUnDoc.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "shipment/u_wAwbSamedayTrimite.h"
#include "tests/documents/UnDocFixture.h"
#include "tests/support/TestFixture.h"

namespace
{
    // The buttons labelled FAN, DPD, SMD and NEMO in controls(). pressIssueButtons walks them in
    // this order, so a test where every button refuses expects a list of four identical messages.
    const QStringList issueButtons{"ButtonEmiteAWB", "ButtonEmiteAwbDpd", "ButtonEmiteAwbSameDay", "ButtonEmiteAwbNemo"};
}

// The single-document list: its controls, the search, the filter hand-over and the document
// checks that stop an issue before any form is shown.
class UnDocSearchTest : public QObject
{
    Q_OBJECT

    TestFixture<UnDocFixture> u;

    // Dates the key daysAfter days from the fixture's day. A negative value falls before a search
    // started at u->day, so key("AVZ_C", "A1", -1) is one day earlier and is left out of the list.
    DocKey key(const char *tip, const char *nr, int daysAfter = 0) const
    {
        return DocKey{u->day.addDays(daysAfter), QString::fromLatin1(tip), QString::fromLatin1(nr)};
    }

    // Presses every issue button on the current document; the errors they raised.
    QStringList pressIssueButtons()
    {
        QStringList raised;
        for (const QString &button : issueButtons) {
            // Cleared before every press so that the errors appended below belong to this button
            // alone.
            u->f.dialogs.clear();
            u->click(button);
            // A modal window means the press got past the checks. It is recorded as an extra
            // entry, so a test that expects only refusals fails.
            if (QApplication::activeModalWidget())
                raised << QStringLiteral("<a window was shown>");
            // Closes any form before the next press, so each button starts from the list window
            // alone.
            u->closeForms();
            raised << u->f.dialogs.errors;
        }
        return raised;
    }

private slots:
    void initTestCase()
    {
        // Built once for all tests and released in cleanupTestCase.
        u.create();
    }
    // Runs before every test, including each row of the data-driven tests.
    void init() { u->reset(); }
    void cleanupTestCase() { u.release(); }

    void controls()
    {
        QCOMPARE(wAwbUnDoc->windowTitle(), QStringLiteral("wAwbUnDoc"));
        const QList<QPair<QString, QString>> buttons{
            {"Button1", "Cauta"}, {"ButtonFilter", "Filter"}, {"ButtonEmiteAWB", "FAN"}, {"ButtonEmiteAwbDpd", "DPD"},
            {"ButtonEmiteAwbSameDay", "SMD"}, {"ButtonEmiteAwbNemo", "NEMO"}, {"ButtonPrintAwbPDF", "Print - PDF"},
            {"ButtonPrintAwbHTML", "Print - HTML"}, {"ButtonAwbGetStatus", "Get Status"}, {"ButtonDeleteAwb", "Delete AWB"}};
        // QVERIFY2 reports the name of a button that cannot be found before its text is compared.
        for (const auto &[name, text] : buttons) {
            const auto *button = wAwbUnDoc->findChild<QPushButton *>(name);
            QVERIFY2(button, qPrintable(name));
            QCOMPARE(button->text(), text);
        }
        const QList<QPair<QString, QString>> labels{{"Label1", "Documente Livrabile"}, {"Label2", "Incepand cu data"},
                                                    {"LabelFilterF", "No filtering..."}, {"Label4", "AWB"}};
        for (const auto &[name, text] : labels) {
            const auto *label = wAwbUnDoc->findChild<QLabel *>(name);
            QVERIFY2(label, qPrintable(name));
            QCOMPARE(label->text(), text);
        }
        QVERIFY(wAwbUnDoc->findChild<QDateEdit *>(QStringLiteral("DateEditDataIncep")));
        for (const char *name : {"Grid1", "Grid2"})
            QVERIFY(wAwbUnDoc->findChild<QTableView *>(QString::fromLatin1(name)));
        for (const char *name : {"LayoutHeader", "LayoutDocumente", "LayoutAwbAsoc"})
            QVERIFY(wAwbUnDoc->findChild<QWidget *>(QString::fromLatin1(name)));
        // The window's expected size is fixed in pixels.
        QCOMPARE(wAwbUnDoc->size(), QSize(1009, 546));
        // Header names and widths per grid, in display order. Grid1's model shows nine columns
        // although the document statement selects fourteen, so the base-document columns, doc_id
        // and mod_livrare_marfa do not appear in the grid.
        const QList<QPair<QString, QList<QPair<QString, int>>>> grids{
            {"Grid1",
             {{"data_doc", 80}, {"tip_doc", 70}, {"nr_doc", 100}, {"partener", 200}, {"partener_punct_lucru", 200},
              {"data_anulare", 80}, {"data_listare", 80}, {"data_livrare", 80}, {"are_awb", 80}}},
            {"Grid2",
             {{"awb", 150}, {"firma_curier", 120}, {"data_awb", 80}, {"tip_flux_awb", 100}, {"tip_awb", 100},
              {"loc_emitere_awb", 100}, {"status", 100}, {"data_status", 80}}}};
        for (const auto &[name, columns] : grids) {
            QTableView *grid = u->grid(name);
            QCOMPARE(grid->model()->columnCount(), columns.size());
            for (int c = 0; c < columns.size(); ++c) {
                QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), columns[c].first);
                QCOMPARE(grid->columnWidth(c), columns[c].second);
            }
            // Both grids are read-only and select whole rows, and their headers allow columns to
            // be moved.
            QVERIFY(grid->alternatingRowColors());
            QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
            QVERIFY(grid->horizontalHeader()->sectionsMovable());
            QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        }
        // The statements, blanks folded, each ending with a semicolon.
        QCOMPARE(wAwbUnDoc->dsDoc.sql().simplified(),
                 QStringLiteral(
                     "select doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener, doc.partener_punct_lucru, "
                     "doc.data_anulare, doc.data_listare, doc.data_livrare, doc.data_doc_baza, doc.tip_doc_baza, "
                     "doc.nr_doc_baza, doc.doc_id, doc.mod_livrare_marfa, v.data_doc is not null as are_awb from doc "
                     "left outer join (select distinct data_doc, tip_doc, nr_doc from view_awb where data_doc >= "
                     ":pDataIncep ) as v on doc.data_doc = v.data_doc and doc.tip_doc = v.tip_doc and doc.nr_doc = "
                     "v.nr_doc where doc.data_doc >= :pDataIncep and doc.tip_doc in ('AVZ_C', 'FactCI', 'RepServ') "
                     "order by doc.data_doc desc, doc.tip_doc asc, doc.nr_doc desc;"));
        // The AWB statement is bound to the current document by its date, type and number, and
        // lists that document's AWBs.
        QCOMPARE(wAwbUnDoc->dsViewAwb.sql().simplified(),
                 QStringLiteral("select * from view_awb where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = "
                                ":nr_doc order by data_awb, firma_curier, awb;"));
    }

    // Of the six documents, only those dated on or after the start date and of a deliverable type
    // should appear in the list.
    void searchListsDocumentsFromTheDateWithTheirAwbs()
    {
        u->f.db.addDoc(key("AVZ_C", "A1", -1));  // before the start date
        u->f.db.addDoc(key("AVZ_C", "A2"));
        u->f.db.addDoc(key("FactCI", "F1"));
        u->f.db.addDoc(key("AVZ_C", "A3", 1));
        u->f.db.addDoc(key("Cmd_C", "C1", 1));  // not a deliverable type
        u->f.db.addDoc(key("RepServ", "R1"));
        u->addAwb(key("AVZ_C", "A2"), QStringLiteral("5001"), QStringLiteral("NemoExpres"));
        u->addAwb(key("AVZ_C", "A2"), QStringLiteral("2004"), QStringLiteral("Fan Courier"));
        u->search(u->day);
        // The order comes from the statement: date descending, then type ascending, then number
        // descending. A3 is a day later and comes first; then AVZ_C A2, FactCI F1 and RepServ R1
        // share the day. A1 and C1 are left out.
        QCOMPARE(u->column(QStringLiteral("Grid1"), QStringLiteral("nr_doc")), QStringList({"A3", "A2", "F1", "R1"}));
        QCOMPARE(u->column(QStringLiteral("Grid1"), QStringLiteral("are_awb")),
                 QStringList({"false", "true", "false", "false"}));
        // Right after the search, the first row (A3) is current, and it has no AWBs.
        QCOMPARE(u->column(QStringLiteral("Grid2"), QStringLiteral("awb")), QStringList());  // A3 has none
        QVERIFY(u->selectDocument(key("AVZ_C", "A2")));
        // Fan Courier comes before NemoExpres although it was added second; the statement orders
        // by data_awb, then firma_curier, then awb.
        QCOMPARE(u->column(QStringLiteral("Grid2"), QStringLiteral("firma_curier")),
                 QStringList({"Fan Courier", "NemoExpres"}));
        // Neither addAwb call passes the issuing place, yet both rows carry the same value.
        QCOMPARE(u->column(QStringLiteral("Grid2"), QStringLiteral("loc_emitere_awb")), QStringList({"Turda", "Turda"}));
    }

    void showingResetsTheDateButKeepsTheLists()
    {
        u->f.db.addDoc(key("AVZ_C", "A1"));
        wAwbUnDoc->show();
        auto *date = wAwbUnDoc->findChild<QDateEdit *>(QStringLiteral("DateEditDataIncep"));
        // Showing the window sets the start date to yesterday by the system clock, not to the
        // fixture's day.
        QCOMPARE(date->date(), QDate::currentDate().addDays(-1));
        u->search(u->day);
        wAwbUnDoc->hide();
        wAwbUnDoc->show();
        // Hiding and showing again resets the date once more but neither clears nor reruns the
        // search: A1 is still listed.
        QCOMPARE(date->date(), QDate::currentDate().addDays(-1));
        QCOMPARE(u->column(QStringLiteral("Grid1"), QStringLiteral("nr_doc")), QStringList{"A1"});
        wAwbUnDoc->hide();
    }

    void filterBeforeAndAfterASearch()
    {
        u->click(QStringLiteral("ButtonFilter"));
        // Before any search, the filter button refuses. Its message has no trailing period, unlike
        // the message from the issue buttons.
        QCOMPARE(u->f.dialogs.errors, QStringList{"Apasati butonul \"Cauta\""});
        QVERIFY(!mFilterDs->isVisible());
        u->f.dialogs.clear();
        u->search(u->day);  // finds nothing: the filter window opens all the same
        u->click(QStringLiteral("ButtonFilter"));
        QCOMPARE(u->f.dialogs.errors, QStringList());
        QVERIFY(mFilterDs->isVisible());
        QCOMPARE(mFilterDs->windowTitle(), QStringLiteral("Filtru - AWBUnDoc"));
        mFilterDs->hide();
    }

    // Typing in the filter window filters the list in place, without regard to case.
    void filterKeystroke()
    {
        // The column values are SQL literals, hence the inner quotes.
        u->f.db.addDoc(key("AVZ_C", "A1"), QStringLiteral("partener"), QStringLiteral("'Alfa SRL'"));
        u->f.db.addDoc(key("AVZ_C", "A2"), QStringLiteral("partener"), QStringLiteral("'Beta SA'"));
        u->f.db.addDoc(key("AVZ_C", "A3"), QStringLiteral("partener"), QStringLiteral("'ALFA Grup'"));
        u->search(u->day);
        u->click(QStringLiteral("ButtonFilter"));
        // The zero waits let queued events run, so the filter window is shown and activated before
        // its activated signal is emitted directly.
        QTest::qWait(0);
        mFilterDs->activateWindow();
        QTest::qWait(0);
        emit mFilterDs->activated();
        auto *combo = mFilterDs->findChild<QComboBox *>(QStringLiteral("ComboBoxFilter"));
        // Chooses the column to filter on by its text in the combo box.
        combo->setCurrentIndex(combo->findText(QStringLiteral("partener")));
        mFilterDs->findChild<QLineEdit *>(QStringLiteral("EditFilter"))->setText(QStringLiteral("alf"));
        // "alf" matches "Alfa SRL" and "ALFA Grup" regardless of case. The rows keep the
        // number-descending order, so A3 comes before A1.
        QCOMPARE(u->column(QStringLiteral("Grid1"), QStringLiteral("nr_doc")), QStringList({"A3", "A1"}));
        // The label shows the filter expression applied to the list.
        QCOMPARE(wAwbUnDoc->findChild<QLabel *>(QStringLiteral("LabelFilterF"))->text(),
                 QStringLiteral("partener like 'alf%'"));
        mFilterDs->findChild<QLineEdit *>(QStringLiteral("EditFilter"))->setText(QString());
        mFilterDs->hide();
        // An empty filter text brings back all three documents.
        QCOMPARE(u->column(QStringLiteral("Grid1"), QStringLiteral("nr_doc")).size(), 3);
    }

    void checksBeforeAnySearch()
    {
        // With no active search, every issue button gives the same refusal, this one ending with a
        // period.
        QCOMPARE(pressIssueButtons(), QStringList(4, "Apasati butonul \"Cauta\"."));
    }

    // A search that found nothing leaves the list open but empty: the issue buttons refuse as
    // before any search, while "Filter" opens.
    void checksAfterASearchThatFoundNothing()
    {
        u->f.db.addDoc(key("AVZ_C", "A1", -1));
        u->search(u->day);
        // The document dataset is open but has no rows, and the buttons still refuse in the same
        // way.
        QVERIFY(wAwbUnDoc->dsDoc.isActive());
        QCOMPARE(pressIssueButtons(), QStringList(4, "Apasati butonul \"Cauta\"."));
    }

    void checks_data()
    {
        // columns and values are passed on to addDoc. The two flags link the invoice to the AVZ_C
        // document SRC, either through doc_creare or through the positions' tip_doc_initial.
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("fromAvzInDocCreare");
        QTest::addColumn<bool>("fromAvzInPositions");
        QTest::addColumn<QString>("error");

        const QString cancelled = QStringLiteral("Document anulat, nu se trimite AWB!");
        // The rows show which check wins. Cancellation is checked before the base type, and
        // doc_creare is checked before the positions.
        QTest::newRow("cancelled delivery note") << "AVZ_C" << "data_anulare" << "now()" << false << false << cancelled;
        QTest::newRow("cancelled invoice from a service report, cancellation first")
            << "FactCI" << "data_anulare, tip_doc_baza" << "now(), 'RepServ'" << true << true << cancelled;
        QTest::newRow("invoice from a service report")
            << "FactCI" << "tip_doc_baza" << "'RepServ'" << true << true
            << "Nu se admite emitere AWB! Factura este generata din RepServ (tip_doc_baza)";
        QTest::newRow("invoice made from a delivery note, doc_creare first")
            << "FactCI" << "" << "" << true << true << "Nu se admite AWB! Factura este generata din AVZ_C (doc_creare)";
        // A base type of 'repserv' in lower case does not trigger the RepServ refusal, so that
        // comparison is case-sensitive. The positions check then refuses.
        QTest::newRow("invoice whose positions come from a delivery note")
            << "FactCI" << "tip_doc_baza" << "'repserv'" << false << true
            << "Nu se admite AWB! Factura este generata din AVZ_C (tip_doc_initial)";
    }
    void checks()
    {
        QFETCH(QString, tip);
        QFETCH(QString, columns);
        QFETCH(QString, values);
        QFETCH(bool, fromAvzInDocCreare);
        QFETCH(bool, fromAvzInPositions);
        QFETCH(QString, error);
        const DocKey doc{u->day, tip, QStringLiteral("D1")};
        u->f.db.addDoc(doc, columns, values);
        // SRC, dated three days before the fixture's day, is the source document named by the
        // doc_creare row below.
        u->f.db.addDoc(key("AVZ_C", "SRC", -3));
        // Two positions are added; the update below marks only the one with scv = 2.
        u->f.db.addPositions(doc, QStringLiteral("S,P"));
        if (fromAvzInDocCreare)
            u->f.db.sql(QStringLiteral("INSERT INTO doc_creare VALUES ('%1', '%2', 'D1', '%3', 'AVZ_C', 'SRC')")
                            .arg(u->day.toString(Qt::ISODate), tip, u->day.addDays(-3).toString(Qt::ISODate)));
        if (fromAvzInPositions)
            u->f.db.sql(QStringLiteral("UPDATE doc_poz SET tip_doc_initial = 'AVZ_C' WHERE nr_doc = 'D1' AND scv = 2"));
        u->search(u->day);
        QVERIFY(u->selectDocument(doc));
        // Each of the four buttons refuses with the row's error, and no AWB is written for the
        // document.
        QCOMPARE(pressIssueButtons(), QStringList(4, error));
        QCOMPARE(u->awbRows(doc), QStringList());
        // The invoice refused by its source in doc_creare leaves the first statement open.
        if (error.endsWith(QLatin1String("(doc_creare)"))) {
            QVERIFY(dmAWB->dsVerifFactGenerata.isActive());
            QCOMPARE(dmAWB->dsVerifFactGenerata.sql(),
                     QStringLiteral("select data_doc_sursa as data_doc,tip_doc_sursa as tip_doc,nr_doc_sursa as nr_doc "
                                    "from doc_creare where data_doc=:pdata_doc and tip_doc=:ptip_doc and "
                                    "nr_doc=:pnr_doc  and tip_doc_sursa='AVZ_C'"));
        }
    }

    // The two statements of the invoice checks, exactly as the register's query runs them.
    void invoiceChecksLeaveTheSecondStatementOpen()
    {
        const DocKey doc = key("FactCI", "F1");
        // The invoice has no doc_creare link and a single position with no initial type, so both
        // invoice checks run and neither refuses.
        u->f.db.addDoc(doc);
        u->f.db.addPositions(doc, QStringLiteral("S"));
        u->search(u->day);
        // Only the DPD press is observed, and the dataset is read only after its form is closed.
        u->f.dialogs.clear();
        u->click(QStringLiteral("ButtonEmiteAwbDpd"));
        u->closeForms();
        QVERIFY(dmAWB->dsVerifFactGenerata.isActive());
        QCOMPARE(dmAWB->dsVerifFactGenerata.sql(),
                 QStringLiteral("select distinct data_doc,tip_doc,nr_doc  from doc_poz  where data_doc=:pdata_doc and "
                                "tip_doc=:ptip_doc and nr_doc=:pnr_doc and tip_doc_initial='AVZ_C'"));
    }

    void documentWithAnAwbCanBeIssuedAgain()
    {
        // A delivery note that already has an AWB.
        const DocKey doc = key("AVZ_C", "A1");
        u->f.db.addDoc(doc);
        u->addAwb(doc, QStringLiteral("1SDY1"), QStringLiteral("SameDay"));
        u->search(u->day);
        QCOMPARE(u->column(QStringLiteral("Grid1"), QStringLiteral("are_awb")), QStringList{"true"});
        u->click(QStringLiteral("ButtonEmiteAwbSameDay"));
        // Joins any recorded errors so the failure message shows them.
        QVERIFY2(u->f.dialogs.errors.isEmpty(), qPrintable(u->f.dialogs.errors.join(u'\n')));
        QVERIFY(wAwbSamedayTrimite->isVisible());
        // Closed without sending: the AWB list is not read again.
        u->addAwb(doc, QStringLiteral("1SDY2"), QStringLiteral("SameDay"));
        u->closeForms();
        // Grid2 still lists only the first AWB, because the AWB list is not read again.
        QCOMPARE(u->column(QStringLiteral("Grid2"), QStringLiteral("awb")), QStringList{"1SDY1"});
    }

    // A total that comes back null cannot be read as a number: the issue stops with the
    // conversion error and no form is shown.
    void nullTotalShowsNoForm_data()
    {
        // Each row sets one total to NULL. named is the parameter expected in the error text,
        // matched regardless of case.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("cashOnDelivery");
        QTest::addColumn<QString>("named");
        QTest::newRow("DPD, weight") << "ButtonEmiteAwbDpd" << "NULL" << "2.5" << "pGreutateTotala";
        QTest::newRow("SameDay, cash on delivery") << "ButtonEmiteAwbSameDay" << "1.5" << "NULL" << "pValRamburs";
        QTest::newRow("NemoExpres, cash on delivery") << "ButtonEmiteAwbNemo" << "1.5" << "NULL" << "pValRamburs";
    }
    void nullTotalShowsNoForm()
    {
        QFETCH(QString, button);
        QFETCH(QString, weight);
        QFETCH(QString, cashOnDelivery);
        QFETCH(QString, named);
        // Moves the real function aside under another name and creates one with the same signature
        // that returns the row's weight and cash-on-delivery literals.
        u->f.db.sql(QStringLiteral(
            "ALTER FUNCTION o_awb_multi_doc_get_info_curier(text) RENAME TO o_awb_info_kept;"
            "CREATE FUNCTION o_awb_multi_doc_get_info_curier(pjson text, OUT pgreutatetotala double precision, "
            "OUT pvalramburs double precision, OUT pdenscurtaagg text, OUT pmodlivraremarfa text) "
            "LANGUAGE sql AS $$ SELECT %1::double precision, %2::double precision, 'x'::text, NULL::text $$;")
                        .arg(weight, cashOnDelivery));
        // Runs when the test leaves scope, even after a failed QCOMPARE returns early. It drops
        // the replacement and renames the kept function back, so later tests see the real
        // function.
        const auto restore = qScopeGuard([this] {
            u->f.db.sql(QStringLiteral("DROP FUNCTION o_awb_multi_doc_get_info_curier(text);"
                                       "ALTER FUNCTION o_awb_info_kept(text) RENAME TO o_awb_multi_doc_get_info_curier;"));
        });
        u->f.db.addDoc(key("AVZ_C", "A1"));
        u->search(u->day);
        u->f.dialogs.clear();
        u->click(button);
        // No form may be shown, and exactly one error is expected.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(u->f.dialogs.errors.size(), 1);
        QVERIFY2(u->f.dialogs.errors.first().contains(named, Qt::CaseInsensitive), qPrintable(u->f.dialogs.errors.first()));
    }

    void deliveryNotesSkipTheInvoiceChecks()
    {
        // The dataset is closed and its statement recorded first, so any invoice check would show
        // up as an open dataset or a different statement.
        dmAWB->dsVerifFactGenerata.close();
        const QString before = dmAWB->dsVerifFactGenerata.sql();
        u->f.db.addDoc(key("AVZ_C", "A1"));
        u->f.db.addDoc(key("RepServ", "R1"));
        u->search(u->day);
        for (const char *nr : {"A1", "R1"}) {
            // Numbers starting with 'A' get type AVZ_C; the other number gets RepServ.
            QVERIFY(u->selectDocument(key(nr[0] == 'A' ? "AVZ_C" : "RepServ", nr)));
            u->click(QStringLiteral("ButtonEmiteAwbNemo"));
            // For both non-invoice types, the NEMO form opens without the invoice checks running.
            QVERIFY(wAwbNemoTrimite->isVisible());
            u->closeForms();
            QVERIFY(!dmAWB->dsVerifFactGenerata.isActive());
            QCOMPARE(dmAWB->dsVerifFactGenerata.sql(), before);
        }
    }
};

// Supplies main() with a QApplication. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(UnDocSearchTest)
#include "tst_wawbundoc_search.moc"
