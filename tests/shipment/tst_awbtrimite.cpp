/*
 * Tests the position picker wAwbTrimite, which lists a document's positions with a tick each so
 * the operator chooses what goes on a shipment. Each test sets the picker's param fields, shows it
 * modally through showModal and drives it through its widgets and grid model, with a fresh
 * FanFixture whose database holds one document of four positions. The checks cover the controls
 * and column layout, the header text in two locales, the empty case, and where the ticks live: in
 * the open dmAWB->dsAwbPoz query for the caller, not in the database. The positions already on an
 * AWB are left out of the grid, and only the tick column takes an edit.
 */
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "awb/u_dmAWB.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "platform/ui/ShowModal.h"
#include "shipment/u_wAwbTrimite.h"
#include "tests/shipment/FanFixture.h"
#include "tests/support/FindControl.h"

namespace
{
    // The document that init adds with four positions before every test.
    const DocKey kDoc{QDate(2026, 12, 5), QStringLiteral("AVZ_C"), QStringLiteral("A100")};

    // Finds a child of the shared picker form by object name and type, so the tests reach widgets
    // by the names the form gives them.
    template<typename T>
    T *control(const char *name)
    {
        return findControl<T>(wAwbTrimite, name);
    }

    // Read again on each call rather than kept, so every check goes through whatever model Grid1
    // has at that moment.
    QAbstractItemModel *grid()
    {
        return control<QTableView>("Grid1")->model();
    }

    // The ticks as the grid shows them, one character per row.
    QString ticks()
    {
        // A cell without a check state, or one partly checked, shows as '.', just like an unticked
        // one: a second row unticked among three gives "x.x".
        QString shown;
        for (int row = 0; row < grid()->rowCount(); ++row)
            shown += grid()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? QLatin1Char('x') : QLatin1Char('.');
        return shown;
    }
}

// The FanCourier position picker, shown modally and driven through its widgets.
class AwbTrimiteTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FanFixture> f;
    // -1 means no modal result has arrived yet; showPicker sets it back before every showing.
    int m_result = -1;

    // The params must be set before showModal, since the header text and the grid rows the tests
    // check come from them once the form opens.
    void showPicker(const DocKey &key)
    {
        wAwbTrimite->paramDataDoc = key.date;
        wAwbTrimite->paramTipDoc = key.tip;
        wAwbTrimite->paramNrDoc = key.nr;
        m_result = -1;
        // The callback runs when the form closes and stores its modal result for the checks.
        showModal(wAwbTrimite, [this](int result) { m_result = result; });
        // A failing QVERIFY here returns only from this helper, and the test is still marked as
        // failed.
        QVERIFY(QTest::qWaitForWindowExposed(wAwbTrimite));
    }

private slots:
    void initTestCase()
    {
        // The locale is pinned before the fixture is built, because dates in the form's texts
        // follow the default locale.
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        f = std::make_unique<FanFixture>();
    }
    void init()
    {
        // Pinned again because headerNamesTheDocumentInTheLocale changes the default locale, and a
        // later test would otherwise see dates in the English format.
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        f->reset();
        f->db.addDoc(kDoc);
        // The star marks the second position as already on an AWB; the marks check further down
        // shows it holding an earlier AWB, so the picker lists three of the four rows.
        f->db.addPositions(kDoc, QStringLiteral("S,P*,W,N"));
    }
    void cleanup()
    {
        // Rejecting a picker left open means the next showModal starts from a hidden form.
        if (wAwbTrimite->isVisible())
            wAwbTrimite->reject();
    }
    // The fixture goes before QTEST_MAIN tears down the application.
    void cleanupTestCase() { f.reset(); }

    void controlsAndColumns()
    {
        // The class is compared by its exact meta-object name, so a widget of a subclass would
        // fail the check.
        const struct { const char *name; const char *className; } controls[] = {
            {"Layout1", "QWidget"}, {"Label1", "QLabel"},    {"Label2", "QLabel"},      {"Layout2", "QWidget"},
            {"Grid1", "QTableView"}, {"Layout3", "QWidget"}, {"Button1", "QPushButton"}};
        for (const auto &c : controls) {
            QObject *found = wAwbTrimite->findChild<QObject *>(QString::fromLatin1(c.name));
            QVERIFY2(found, c.name);
            QCOMPARE(found->metaObject()->className(), c.className);
        }
        QCOMPARE(wAwbTrimite->windowTitle(), QStringLiteral("wTrimiteAWB"));
        QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("Trimite AWB"));
        QCOMPARE(control<QPushButton>("Button1")->text(), QStringLiteral("OK"));
        // With autoDefault off, pressing Enter in the picker does not press OK.
        QVERIFY(!control<QPushButton>("Button1")->autoDefault());

        // Sizes and column widths are checked only once the form is shown, after its layout has
        // given the widgets their geometry.
        showPicker(kDoc);
        QCOMPARE(wAwbTrimite->size(), QSize(862, 439));
        QCOMPARE(control<QWidget>("Layout1")->height(), 57);
        QCOMPARE(control<QWidget>("Layout3")->height(), 50);
        const QStringList headers{"selectat", "scv", "articol", "detaliuArticol", "um", "cant", "pret", "procTva",
                                  "denScurta", "greutatePoz", "ramburs", "daNuStocabil"};
        // Each width belongs to the header at the same index.
        const QList<int> widths{60, 45, 300, 150, 45, 80, 80, 70, 150, 100, 100, 100};
        QTableView *view = control<QTableView>("Grid1");
        QCOMPARE(grid()->columnCount(), headers.size());
        for (int c = 0; c < headers.size(); ++c) {
            QCOMPARE(grid()->headerData(c, Qt::Horizontal).toString(), headers[c]);
            QCOMPARE(view->columnWidth(c), widths[c]);
        }
        FanFixture::shot(wAwbTrimite, QStringLiteral("wAwbTrimite"));
    }

    void headerNamesTheDocumentInTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        // Each row pairs a locale with that locale's short date format, which the header text must
        // show.
        QTest::newRow("ro_RO") << QLocale(QLocale::Romanian, QLocale::Romania) << "05.12.2026";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "12/5/26";
    }
    void headerNamesTheDocumentInTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, date);
        QLocale::setDefault(locale);
        showPicker(kDoc);
        // The expected text ends with two spaces, exactly as the form builds it.
        QCOMPARE(control<QLabel>("Label2")->text(),
                 " Selectati pozitiile ce vor fi transportate pentru AVZ_C nr. A100 din " + date + "  ");
        // The position already on an AWB is left out; every other one is ticked.
        QCOMPARE(grid()->rowCount(), 3);
        // Row 1 holds sequence 3 because sequence 2, already shipped, is left out: the rows are 1,
        // 3 and 4.
        QCOMPARE(grid()->index(1, 1).data().toString(), QStringLiteral("3"));
        QCOMPARE(ticks(), QStringLiteral("xxx"));
    }

    // When every position is already shipped, the header says so and the grid stays empty, yet OK
    // still closes with mrOk.
    void nothingToShipSaysSoAndOkStillCloses()
    {
        const DocKey shipped{QDate(2026, 12, 6), QStringLiteral("FactCI"), QStringLiteral("F7")};
        f->db.addDoc(shipped);
        // Both positions are starred, so neither is offered.
        f->db.addPositions(shipped, QStringLiteral("S*,P*"));
        showPicker(shipped);
        QCOMPARE(control<QLabel>("Label2")->text(),
                 QStringLiteral("Nu sunt articole de transportat pentru documentul FactCI nr. F7 din 06.12.2026  "));
        QCOMPARE(grid()->rowCount(), 0);
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
        QCOMPARE(m_result, int(mrOk));
        QVERIFY(!wAwbTrimite->isVisible());
    }

    // The operator's ticks stay in the open query for the caller; the next showing ticks all again.
    void ticksLiveInTheQueryAndComeBackAtTheNextShowing()
    {
        showPicker(kDoc);
        QTableView *view = control<QTableView>("Grid1");
        // The rectangle of the tick cell in the second row, used to aim the click.
        const QRect cell = view->visualRect(grid()->index(1, 0));
        // A click on the check box of the second row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
        // Some styles draw the box elsewhere, so the click may miss; the model is then set the way
        // the delegate would set it, and the rest of the test does not depend on the style.
        if (ticks() != QLatin1String("x.x"))  // styles place the box differently: set it as the delegate would
            grid()->setData(grid()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(ticks(), QStringLiteral("x.x"));
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
        QCOMPARE(m_result, int(mrOk));
        // After OK the query stays open on the shown rows, and the caller reads the ticks from it.
        PgQuery &positions = dmAWB->dsAwbPoz;
        QVERIFY(positions.isActive());
        QStringList selected;
        // Each entry is "scv=selectat" for the rows the grid showed; the unticked second row gives
        // "3=False".
        for (positions.first(); !positions.eof(); positions.next())
            selected << positions.field(QStringLiteral("scv")).asString() + QLatin1Char('=') +
                            positions.field(QStringLiteral("selectat")).asString();
        QCOMPARE(selected, (QStringList{"1=True", "3=False", "4=True"}));
        // The database holds no tick.
        QCOMPARE(f->db.marks(kDoc), (QStringList{"1::", "2:OLD:Fan Courier", "3::", "4::"}));

        // A second showing rebuilds the rows with every tick set, whatever the operator left
        // unticked before.
        showPicker(kDoc);
        QCOMPARE(ticks(), QStringLiteral("xxx"));
    }

    void closeBoxGivesAnotherResult()
    {
        showPicker(kDoc);
        // The close box takes the form away without OK: the callback has run, since the result is
        // no longer -1, but with a value other than mrOk.
        wAwbTrimite->close();
        QVERIFY(m_result != int(mrOk) && m_result != -1);
    }

    // Only the tick can be changed: every other cell refuses an edit and keeps its value.
    void onlyTheTickIsEditable()
    {
        showPicker(kDoc);
        QAbstractItemModel *model = grid();
        // Only column 0 may carry an edit or check flag; every other column must have neither.
        for (int c = 0; c < model->columnCount(); ++c) {
            const Qt::ItemFlags flags = model->flags(model->index(0, c));
            const bool editable = flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
            QCOMPARE(editable, c == 0);
        }
        const QString article = model->index(0, 2).data().toString();
        QVERIFY(!model->setData(model->index(0, 2), QStringLiteral("altul")));
        // Column 11 refuses even a check state, so its value cannot be changed as a tick.
        QVERIFY(!model->setData(model->index(0, 11), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(model->index(0, 2).data().toString(), article);
        // The tick column accepts the change and the first row shows unticked.
        QVERIFY(model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(ticks(), QStringLiteral(".xx"));
    }
};

// QTEST_MAIN supplies main with the application object; the .moc include is needed because the
// Q_OBJECT class lives in this file.
QTEST_MAIN(AwbTrimiteTest)
#include "tst_awbtrimite.moc"
