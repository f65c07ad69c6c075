/*
 * Drives the multi-document AWB list window through its widgets. One MultiDocSession is built and
 * opened in initTestCase and shared by every slot. init clears only the recorded dialogs, so
 * documents, the last search and the window's state carry from slot to slot unless a slot calls
 * addStandardDocuments and search again. Each slot puts documents in the database, presses the
 * search button through search(), then reads the shown and ticked document numbers back from the
 * session. The shared filter window mFilterDs is hidden at the end before the session is deleted.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "awb/u_dmAWB.h"
#include "common/u_mFilterDs.h"
#include "documents/u_wAwbMultiDoc.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "tests/documents/MultiDocSession.h"
#include "tests/support/FindControl.h"
#include "tests/support/TestFixture.h"

// The multi-document list on its own: controls, search, filter, ticks and the key array that
// an issue sends to the database, driven through the widgets after a real login.
class MultiDocListTest : public QObject
{
    Q_OBJECT

private:
    // Owned by the test object: created in initTestCase and deleted in cleanupTestCase, so every
    // slot in between works on the same session and window.
    MultiDocSession *s = nullptr;
    // Read once when the test object is built, so every date offset in every slot counts from the
    // same day.
    const QDate m_today = QDate::currentDate();

    // Four documents of two partners, listed as B1, A2, A1, C1 (partner, then date, type, number).
    void addStandardDocuments()
    {
        // The earlier slots' documents are removed first, so the list holds only these four and
        // the expected orders below can name them exactly.
        s->resetDocuments();
        s->addDoc(m_today.addDays(-2), QStringLiteral("FactCI"), QStringLiteral("A1"), QStringLiteral("Beta SRL"));
        s->addDoc(m_today.addDays(-3), QStringLiteral("AVZ_C"), QStringLiteral("A2"), QStringLiteral("Beta SRL"));
        // Added third but listed first: its partner sorts before the others, and that puts B1 at
        // the head of every full list.
        s->addDoc(m_today.addDays(-1), QStringLiteral("AVZ_C"), QStringLiteral("B1"), QStringLiteral("Alfa SRL"));
        // Dated one day back like B1, but it sorts after B1 by partner. Only this document gets
        // the fifth argument.
        s->addDoc(m_today.addDays(-1), QStringLiteral("RepServ"), QStringLiteral("C1"), QStringLiteral("Gama SRL"), QStringLiteral("M02"));
    }

    void search(const QDate &from)
    {
        // The start date must be set before the click, because the button reads it when pressed.
        s->setStartDate(from);
        s->click(QStringLiteral("ButtonCauta"));
        // A failed check here only leaves search(); the calling slot goes on running, though QTest
        // has already marked it failed.
        QVERIFY2(s->dialogs.errors.isEmpty(), qPrintable(s->dialogs.errors.join(QLatin1Char('\n'))));
    }

    // Finds a child of the global window by type and object name. It returns null when either does
    // not match, so callers check the result before using it.
    template<typename T>
    static T *control(const char *name)
    {
        return wAwbMultiDoc->findChild<T *>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase()
    {
        // Set before the session is created, so the windows it opens start under the pinned
        // locale.
        pinTestLocale();
        s = new MultiDocSession;
        s->openFromMenu();
    }

    void cleanupTestCase()
    {
        // The filter window may still be open from filterWindowFiltersTheList, and it is not
        // deleted with the session.
        mFilterDs->hide();
        delete s;
    }

    void init()
    {
        // Nothing else is reset between slots, so a slot that needs a known list must fill and
        // search it itself.
        s->dialogs.clear();
    }

    // Before the first "Cauta": the filter and the four issue buttons refuse, no window opens.
    void beforeTheFirstSearch()
    {
        // QTest runs the private slots in declaration order, so this one sees the register's list
        // dataset before any search has opened it.
        QVERIFY(!dmAWB->dsDocFaraAwb.isActive());
        s->click(QStringLiteral("ButtonFilter"));
        QCOMPARE(s->dialogs.errors, QStringList{QStringLiteral("Apasati butonul \"Cauta\"")});
        QVERIFY(!mFilterDs->isVisible());
        // The record is cleared before each button, so every comparison sees exactly the one
        // refusal that its own click produced.
        for (const char *button : {"ButtonGenAWB", "ButtonGenAwbDPD", "ButtonGenAwbSMD", "ButtonGenAwbNEMO"}) {
            s->dialogs.clear();
            s->click(QString::fromLatin1(button));
            QCOMPARE(s->dialogs.errors,
                     QStringList{QStringLiteral("Lista documentelor nu este deschisa. Apasati butonul \"Cauta\".")});
            // A refused issue must leave no modal window open, or the next click would block.
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
        }
        // Nothing went to the database.
        QVERIFY(dmAWB->o_awb_multi_doc_get_info_curier.param(QStringLiteral("pJson")).asString().isEmpty());
    }

    void controlsAsNamed()
    {
        QCOMPARE(wAwbMultiDoc->windowTitle(), QStringLiteral("wAwbMultiDoc"));
        QCOMPARE(wAwbMultiDoc->size(), QSize(1057, 504));
        QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("AWB - MultiDocument"));
        QVERIFY(control<QDateEdit>("DateEditDataIncep"));
        QCOMPARE(control<QLabel>("LabelFilterF")->text(), QStringLiteral("No filtering..."));
        const QList<std::pair<const char *, QString>> buttons = {
            {"ButtonCauta", QStringLiteral("Cauta")},           {"ButtonFilter", QStringLiteral("Filter")},
            {"ButtonGenAWB", QStringLiteral("Emite AWB FAN")},  {"ButtonGenAwbDPD", QStringLiteral("Emite AWB DPD")},
            {"ButtonGenAwbSMD", QStringLiteral("Emite AWB SMD")}, {"ButtonGenAwbNEMO", QStringLiteral("Emite AWB NEMO")}};
        for (const auto &[name, caption] : buttons) {
            QPushButton *button = control<QPushButton>(name);
            QVERIFY2(button, name);
            QCOMPARE(button->text(), caption);
        }

        // Grid1 over the register's document list: headers, widths, only the tick editable.
        QTableView *grid = s->grid();
        QVERIFY(grid);
        // The grid's link is bound to the very dataset that beforeTheFirstSearch found inactive.
        QCOMPARE(wAwbMultiDoc->LinkGridToDataSourceBindSourceDB1->dataSet(), &dmAWB->dsDocFaraAwb);
        const QStringList headers = {"selected", "partener", "partenerPL", "magPL", "magSursa", "data_doc",
                                     "tip_doc", "nr_doc", "magDest", "data_cmdc", "nr_cmdc"};
        // Index-aligned with headers: column c is expected to be widths[c] pixels wide.
        const QList<int> widths = {55, 200, 150, 100, 70, 75, 70, 100, 70, 75, 100};
        QCOMPARE(s->model()->columnCount(), headers.size());
        for (int c = 0; c < headers.size(); ++c) {
            QCOMPARE(s->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
            QCOMPARE(grid->columnWidth(c), widths[c]);
        }
        QVERIFY(grid->alternatingRowColors());
        QVERIFY(grid->horizontalHeader()->sectionsMovable());

        // Item flags exist only on rows, so the list is filled and searched before they are
        // checked. Column 0 must be tickable, and every other column must be neither editable nor
        // tickable.
        addStandardDocuments();
        search(m_today.addDays(-5));
        QVERIFY(s->model()->flags(s->model()->index(0, 0)) & Qt::ItemIsUserCheckable);
        for (int c = 1; c < headers.size(); ++c) {
            const Qt::ItemFlags flags = s->model()->flags(s->model()->index(0, c));
            QVERIFY(!(flags & Qt::ItemIsEditable) && !(flags & Qt::ItemIsUserCheckable));
        }
    }

    void searchListsInOrderAndClearsTicks()
    {
        addStandardDocuments();
        search(m_today.addDays(-5));
        // Searching from five days back shows all four: B1 from Alfa, then Beta's A2 (three days
        // old) before A1 (two days old), then C1 from Gama.
        QCOMPARE(s->shownNumbers(), (QStringList{"B1", "A2", "A1", "C1"}));
        // Searching from two days back drops A2, which is three days old, but keeps A1, which is
        // exactly two days old. The start date is therefore inclusive.
        search(m_today.addDays(-2));
        QCOMPARE(s->shownNumbers(), (QStringList{"B1", "A1", "C1"}));

        s->toggle(QStringLiteral("C1"));
        s->toggle(QStringLiteral("B1"));
        // Reported in list order, not in tick order: C1 was ticked before B1 yet comes after it.
        QCOMPARE(s->tickedNumbers(), (QStringList{"B1", "C1"}));
        s->toggle(QStringLiteral("C1"));
        QCOMPARE(s->tickedNumbers(), QStringList{"B1"});
        // A tick lives only in the list: the database does not change.
        QCOMPARE(s->db().execCompany(QStringLiteral("select count(*) from awb")), QStringList{"0"});

        // A plain click rather than search(), so the same start date is read again. The re-read
        // keeps the rows but drops every tick.
        s->click(QStringLiteral("ButtonCauta"));
        QCOMPARE(s->shownNumbers(), (QStringList{"B1", "A1", "C1"}));
        QVERIFY(s->tickedNumbers().isEmpty());
    }

    // Hidden and shown again: the start date reads yesterday, the list, its ticks and its
    // filter are those of the earlier search.
    void showingAgainKeepsTheList()
    {
        addStandardDocuments();
        search(m_today.addDays(-5));
        s->toggle(QStringLiteral("A2"));
        // Closed, not destroyed: reopening from the menu brings back the same window object.
        wAwbMultiDoc->close();
        QVERIFY(!wAwbMultiDoc->isVisible());
        s->openFromMenu();
        // The date edit now shows yesterday, while the rows and the tick still come from the
        // search five days back.
        QCOMPARE(control<QDateEdit>("DateEditDataIncep")->date(), m_today.addDays(-1));
        QCOMPARE(s->shownNumbers(), (QStringList{"B1", "A2", "A1", "C1"}));
        QCOMPARE(s->tickedNumbers(), QStringList{"A2"});
        // For a look at the window as the operator sees it: WZUBAWB_SCREENSHOT=/tmp/x.png
        if (qEnvironmentVariableIsSet("WZUBAWB_SCREENSHOT")) {
            // The extra tick is only there for the picture. It comes after every check, and the
            // next slot searches afresh.
            s->toggle(QStringLiteral("C1"));
            QVERIFY(wAwbMultiDoc->grab().save(qEnvironmentVariable("WZUBAWB_SCREENSHOT")));
        }
    }

    // "Filter" hands the list to the shared filter window, which filters it in place; a
    // ticked row that the filter hides keeps its tick.
    void filterWindowFiltersTheList()
    {
        addStandardDocuments();
        search(m_today.addDays(-5));
        s->toggle(QStringLiteral("B1"));
        s->toggle(QStringLiteral("A1"));
        // Filter is pressed only once the list window is active, and the test then waits until the
        // filter window itself becomes active before using it.
        wAwbMultiDoc->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(wAwbMultiDoc));
        s->click(QStringLiteral("ButtonFilter"));
        QVERIFY(QTest::qWaitForWindowActive(mFilterDs));
        QCOMPARE(mFilterDs->windowTitle(), QStringLiteral("Filtru - AWB MultiDocument"));
        // The filter window holds Grid1's own link object, so filtering changes the list's rows in
        // place rather than a copy of them.
        QCOMPARE(mFilterDs->lk.data(), wAwbMultiDoc->LinkGridToDataSourceBindSourceDB1);
        auto *combo = findControl<QComboBox>(mFilterDs, "ComboBoxFilter");
        combo->setCurrentIndex(combo->findText(QStringLiteral("partener")));
        // Lower-case "beta" still matches both Beta documents. The label shows the pattern as a
        // prefix match with a trailing %.
        QTest::keyClicks(findControl<QLineEdit>(mFilterDs, "EditFilter"), QStringLiteral("beta"));
        QCOMPARE(s->shownNumbers(), (QStringList{"A2", "A1"}));
        QCOMPARE(control<QLabel>("LabelFilterF")->text(), QStringLiteral("partener like 'beta%'"));
        // B1 is hidden by the filter, so only A1's tick is reported. After the filter is cleared,
        // B1's tick comes back with its row.
        QCOMPARE(s->tickedNumbers(), QStringList{"A1"});
        // Lets the grid repaint the filtered rows before the optional screenshot grabs it.
        QCoreApplication::processEvents();
        if (qEnvironmentVariableIsSet("WZUBAWB_SCREENSHOT"))
            QVERIFY(wAwbMultiDoc->grab().save(qEnvironmentVariable("WZUBAWB_SCREENSHOT").replace(".png", "-filtered.png")));

        findControl<QPushButton>(mFilterDs, "ButtonFilterClear")->click();
        QCOMPARE(s->shownNumbers(), (QStringList{"B1", "A2", "A1", "C1"}));
        QCOMPARE(s->tickedNumbers(), (QStringList{"B1", "A1"}));
        // Hidden so no filter window stays open for the slots that follow or for cleanupTestCase.
        mFilterDs->hide();
    }
};

// Creates the application object and runs the private slots of MultiDocListTest in the order they
// are declared.
QTEST_MAIN(MultiDocListTest)
#include "tst_wawbmultidoc.moc"
