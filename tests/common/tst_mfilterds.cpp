/*
 * Drives the single filter window, mFilterDs, through its own widgets as an operator would, over
 * two open database queries shown in caller windows. For each test, init() creates the window
 * instance, finds its controls by name, opens the two queries and builds two CallerWindow objects.
 * Each CallerWindow's Filter button calls handOver with the caller's caption, button, grid link
 * and label. cleanup() tears these down again and fails the test if any error dialog was raised.
 * The checks compare the rows each grid shows, the text of both filter labels and the rows of the
 * window's FDMemTable1, which keeps one saved context per calling button.
 */
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "app/ApplicationInstances.h"
#include "common/u_mFilterDs.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgQuery.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "tests/support/CompanyData.h"
#include "tests/support/FindControl.h"
#include "tests/support/QuietPlatform.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFixture.h"

namespace
{
    // The text both filter labels show when nothing is filtered. The caller's label starts with
    // it, and both labels return to it after a clear, after erasing the text or when another
    // caller starts unfiltered.
    const QString kNoFiltering = QStringLiteral("No filtering...");

    // A list window as the filter window's callers build it: a grid bound to a dataset, a
    // Filter button inside Layout1 and a label showing the filter.
    class CallerWindow : public QWidget
    {
    public:
        // Builds the widget tree the filter window reads. ButtonFilter sits in a child widget
        // named Layout1 inside the window named `name`, so the names of the button and its
        // ancestors form the key of its saved context, e.g. ButtonFilterLayout1wEuBanca. The grid
        // is bound to `dataSet` through the link, and the link is what the window filters. A click
        // hands the caption, button, link and label over inside runGuarded.
        CallerWindow(const QString &name, const QString &caption, PgQuery *dataSet, const QList<GridColumn> &columns)
            : m_caption(caption)
        {
            // The window's name is the last part of the context key, which is how the contexts of
            // wEuBanca and wAwbMultiDoc are kept apart.
            setObjectName(name);
            auto *layout = new QVBoxLayout(this);
            auto *layout1 = new QWidget(this);
            // The name Layout1 appears in the context key between the button's name and the
            // window's.
            layout1->setObjectName(QStringLiteral("Layout1"));
            auto *row = new QHBoxLayout(layout1);
            ButtonFilter = new QPushButton(QStringLiteral("Filter"), layout1);
            ButtonFilter->setObjectName(QStringLiteral("ButtonFilter"));
            LabelFilterF = new QLabel(kNoFiltering, layout1);
            LabelFilterF->setObjectName(QStringLiteral("LabelFilterF"));
            row->addWidget(ButtonFilter);
            row->addWidget(LabelFilterF);
            layout->addWidget(layout1);
            Grid1 = new QTableView(this);
            layout->addWidget(Grid1);
            // The columns given here become the grid's columns, and, as the tests check, the
            // entries of the window's ComboBoxFilter in the same order.
            LinkGridToDataSourceBindSourceDB1 = new LinkGridToDataSource(dataSet, columns, this);
            LinkGridToDataSourceBindSourceDB1->bind(Grid1);
            connect(ButtonFilter, &QPushButton::clicked, this, [this] {
                runGuarded([this] {
                    // The caption handed over becomes the filter window's title, so each caller's
                    // visit can be told apart by windowTitle().
                    mFilterDs->handOver(m_caption, ButtonFilter, LinkGridToDataSourceBindSourceDB1, LabelFilterF);
                });
            });
            resize(600, 300);
        }

        // Public so the tests can click the button, read the label and reach the grid and its link
        // directly.
        QPushButton *ButtonFilter;
        QLabel *LabelFilterF;
        QTableView *Grid1;
        LinkGridToDataSource *LinkGridToDataSourceBindSourceDB1;

    private:
        // Kept for every click and handed over as the window title.
        QString m_caption;
    };
}

// The filter window driven through its widgets, over real queries shown in real grids.
class FilterWindowTest : public QObject
{
    Q_OBJECT

private:
    // The company database holding the fdoc and fbanca tables; it is created once in initTestCase
    // and released in cleanupTestCase, and both queries use its connection.
    TestFixture<CompanyData> m_db;
    // Collects the error messages that would be shown in dialogs. cleanup() requires it to be
    // empty, so a test that expects an error compares it and then clears it.
    ScriptedDialogs *m_dialogs = nullptr;
    // Rebuilt by init() for every test together with both caller windows, so a filter or a tick
    // left by one test never reaches the next.
    PgQuery *m_docs = nullptr;
    PgQuery *m_banks = nullptr;
    CallerWindow *m_multiDoc = nullptr;
    CallerWindow *m_banca = nullptr;

    // The window's controls, found by their names.
    struct Controls
    {
        // Looks in the current mFilterDs instance for a child of type T with the given object
        // name.
        template<typename T>
        static T *find(const char *name)
        {
            return findControl<T>(mFilterDs, name);
        }
        // These default initializers run when a Controls is constructed, so init() builds it only
        // after ApplicationInstances::create. The pointers then belong to that one window
        // instance.
        QGroupBox *GroupBox1 = find<QGroupBox>("GroupBox1");
        QComboBox *ComboBoxFilter = find<QComboBox>("ComboBoxFilter");
        QLineEdit *EditFilter = find<QLineEdit>("EditFilter");
        QPushButton *ButtonTrue = find<QPushButton>("ButtonTrue");
        QPushButton *ButtonFalse = find<QPushButton>("ButtonFalse");
        QDateEdit *DateEditFilter = find<QDateEdit>("DateEditFilter");
        QPushButton *ButtonIsNull = find<QPushButton>("ButtonIsNull");
        QPushButton *ButtonIsNotNull = find<QPushButton>("ButtonIsNotNull");
        QPushButton *ButtonFilterClear = find<QPushButton>("ButtonFilterClear");
        QLabel *LabelFilter1 = find<QLabel>("LabelFilter1");
    };
    // Deleted in cleanup() before the window instances are destroyed.
    Controls *m_controls = nullptr;
    Controls *ui() const { return m_controls; }

    // Activating another window is what deactivates the filter window, and that is when the window
    // stores its controls' state (see contextMemoryRowsByButtonPath). Waiting for real activation
    // keeps these changes in order.
    void activate(QWidget *window)
    {
        window->show();
        window->raise();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    // The operator comes from the caller and presses its Filter button.
    void openFilterFrom(CallerWindow *caller)
    {
        // The caller is made active first, so the click reaches a shown button. The window must
        // then become active, which is when it creates or restores the caller's context.
        activate(caller);
        QTest::mouseClick(caller->ButtonFilter, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(mFilterDs));
    }

    // Steps the combo one entry at a time with Up or Down, as an operator on the keyboard would,
    // so each entry passed is made current in turn. E.g. from selected (index 0) to oras (index 5)
    // takes five Down presses.
    void selectColumn(const QString &member)
    {
        QComboBox *combo = ui()->ComboBoxFilter;
        const int target = combo->findText(member);
        QVERIFY(target >= 0);
        while (combo->currentIndex() != target)
            QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }

    // Types one key at a time, and the window filters after each. Typing "a " after "aN" passes
    // through aNa% before reaching aNa %.
    void typeFilter(const QString &text)
    {
        QTest::keyClicks(ui()->EditFilter, text);
    }

    // Removes the text with one Backspace after another; the key that leaves the box empty removes
    // the filter.
    void eraseFilter()
    {
        while (!ui()->EditFilter->text().isEmpty())
            QTest::keyClick(ui()->EditFilter, Qt::Key_Backspace);
    }

    // The values a caller's grid shows in the column of a member.
    static QStringList gridShows(CallerWindow *caller, const QString &member)
    {
        // Reads the grid's model rather than the dataset, so the check covers what the operator
        // sees. The column is found by its header text. For a member not among the headers the
        // loop stops at columnCount, every index is invalid and each row yields an empty string.
        const QAbstractItemModel *model = caller->Grid1->model();
        int column = 0;
        while (column < model->columnCount() && model->headerData(column, Qt::Horizontal).toString() != member)
            ++column;
        QStringList values;
        for (int r = 0; r < model->rowCount(); ++r)
            values << model->index(r, column).data().toString();
        return values;
    }

    // Opens the date picker, picks a date and closes it, as the operator does.
    void pickDate(const QDate &date)
    {
        // Aims the click 6 pixels inside the editor's right end, where its popup arrow is drawn,
        // to open the calendar; controlsWithTheirClasses checks that calendarPopup is on.
        QDateEdit *edit = ui()->DateEditFilter;
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
        QCalendarWidget *calendar = edit->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        // Selecting the date alone leaves the popup open. Return on the calendar's table view
        // commits it as the operator's choice, and datePicked shows that the window filters only
        // then.
        calendar->setSelectedDate(date);
        auto *view = calendar->findChild<QTableView *>();
        QVERIFY(view);
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
    }

private slots:
    void initTestCase()
    {
        quietOffscreenWarnings();
        // The rows are laid out for the checks. Three partener values start with "an" in different
        // cases. D2 and D5 have no oras. D2's data_doc is 2 March, but its data_ora is 10:15 on 1
        // March. D4's name holds a single quote. In fbanca, activ is true, false and null, and the
        // accounts start RO4, RO1 and RO7. The grant gives the zub user access to both tables.
        m_db.create(QStringLiteral(
            "create table fdoc (partener text, nr_doc text primary key, data_doc date, data_ora timestamp, oras text);"
            "insert into fdoc values"
            " ('Ana SRL', 'D1', '2026-03-01', '2026-03-01 00:00', 'Iasi'),"
            " ('anca impex', 'D2', '2026-03-02', '2026-03-01 10:15', null),"
            " ('ANAF', 'D3', '2026-03-01', '2026-03-02 00:00', 'Cluj'),"
            " ('O''Brien Trade', 'D4', '2026-03-03', null, 'Arad'),"
            " ('Bogdan', 'D5', null, '2026-03-01 00:00', null);"
            "create table fbanca (banca text primary key, cont text, activ boolean);"
            "insert into fbanca values ('BCR', 'RO49', true), ('BRD', 'RO12', false), ('bt', 'RO77', null);"
            "grant all on fdoc, fbanca to zub;"));
    }
    void cleanupTestCase()
    {
        m_db.release();
    }

    // The order matters. The dialogs collector exists before anything can report. The window
    // instance exists before Controls looks up its children. Each query is open before a
    // CallerWindow binds a grid to it.
    void init()
    {
        m_dialogs = new ScriptedDialogs;
        ApplicationInstances::create(mFilterDs);
        m_controls = new Controls;
        m_docs = new PgQuery;
        m_docs->setObjectName(QStringLiteral("dsDocFaraAwb"));
        m_docs->setConnection(&m_db->connection);
        // The constant selected column gives every row a Boolean that the grid ticks with Space.
        // Ordering by nr_doc makes rows 0 to 4 hold D1 to D5.
        m_docs->setSql(QStringLiteral("select cast(false as boolean) as selected, * from fdoc order by nr_doc"));
        m_docs->open();
        m_banks = new PgQuery;
        // The query's object name starts the data layer's error messages, as
        // refusedExpressionIsShown checks with dsEuBanca.
        m_banks->setObjectName(QStringLiteral("dsEuBanca"));
        m_banks->setConnection(&m_db->connection);
        m_banks->setSql(QStringLiteral("select * from fbanca order by banca"));
        m_banks->open();
        // Six grid columns with selected first, so a first visit from this caller opens on a
        // Boolean column with the True and False buttons.
        m_multiDoc = new CallerWindow(QStringLiteral("wAwbMultiDoc"), QStringLiteral("Filtru - AWB MultiDocument"), m_docs,
                                      {{QStringLiteral("selected")}, {QStringLiteral("partener")}, {QStringLiteral("nr_doc")},
                                       {QStringLiteral("data_doc")}, {QStringLiteral("data_ora")}, {QStringLiteral("oras")}});
        m_banca = new CallerWindow(QStringLiteral("wEuBanca"), QStringLiteral("Filtru - Banci"), m_banks,
                                   {{QStringLiteral("banca")}, {QStringLiteral("cont")}, {QStringLiteral("activ")}});
    }
    // Deletes the controls before the window they point into, and the callers before the queries
    // their grid links were built on. The last compare turns any unexpected error dialog into a
    // failure of the test just run.
    void cleanup()
    {
        delete m_controls;
        ApplicationInstances::destroyAll();
        delete m_multiDoc;
        delete m_banca;
        delete m_docs;
        delete m_banks;
        QCOMPARE(m_dialogs->errors, QStringList());
        delete m_dialogs;
    }

    // Each listed name must match exactly one widget, of exactly that class, inside GroupBox1 or
    // being GroupBox1 itself. The group box starts disabled, before any caller has handed over a
    // dataset.
    void controlsWithTheirClasses()
    {
        const struct
        {
            const char *name;
            const char *className;
        } controls[] = {{"GroupBox1", "QGroupBox"},       {"ComboBoxFilter", "QComboBox"},   {"EditFilter", "QLineEdit"},
                        {"ButtonTrue", "QPushButton"},    {"ButtonFalse", "QPushButton"},    {"DateEditFilter", "QDateEdit"},
                        {"ButtonIsNull", "QPushButton"},  {"ButtonIsNotNull", "QPushButton"}, {"ButtonFilterClear", "QPushButton"},
                        {"LabelFilter1", "QLabel"}};
        for (const auto &control : controls) {
            const QList<QWidget *> found = mFilterDs->findChildren<QWidget *>(QString::fromLatin1(control.name));
            QVERIFY2(found.size() == 1, control.name);
            QCOMPARE(found.first()->metaObject()->className(), control.className);
            QVERIFY2(ui()->GroupBox1->isAncestorOf(found.first()) || found.first() == ui()->GroupBox1, control.name);
        }
        QCOMPARE(mFilterDs->objectName(), QStringLiteral("mFilterDs"));
        QCOMPARE(mFilterDs->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(ui()->GroupBox1->title(), QStringLiteral("Filter by"));
        QVERIFY(!ui()->GroupBox1->isEnabled());
        QCOMPARE(ui()->EditFilter->placeholderText(), QStringLiteral("Filter..."));
        QCOMPARE(ui()->ButtonTrue->text(), QStringLiteral("True"));
        QCOMPARE(ui()->ButtonFalse->text(), QStringLiteral("False"));
        QCOMPARE(ui()->ButtonIsNull->text(), QStringLiteral("Is Null"));
        QCOMPARE(ui()->ButtonIsNotNull->text(), QStringLiteral("Is Not Null"));
        QCOMPARE(ui()->ButtonFilterClear->text(), QStringLiteral("Clear Filter"));
        QCOMPARE(ui()->LabelFilter1->text(), kNoFiltering);
        QCOMPARE(ui()->LabelFilter1->font().pointSize(), 10);
        QVERIFY(ui()->DateEditFilter->calendarPopup());
        mFilterDs->show();
        QVERIFY(QTest::qWaitForWindowExposed(mFilterDs));
        QCOMPARE(ui()->LabelFilter1->palette().color(QPalette::WindowText), QColor(0xFF, 0x63, 0x47));
        // 492 by 56 is the size the later tests expect, whichever editor is shown.
        QCOMPARE(mFilterDs->size(), QSize(492, 56));
        QStringList memory;
        // FDMemTable1 holds one row per calling button, with the context key, the saved text, the
        // column index and the filter.
        for (const auto &column : mFilterDs->FDMemTable1.columns())
            memory << column.name;
        QCOMPARE(memory, (QStringList{"lant", "edit_filter", "index_camp", "filtru"}));
    }

    void firstUseOpensOnTheBooleanColumn()
    {
        // Tick two documents in the caller's grid first.
        activate(m_multiDoc);
        // Rows 1 and 3 are D2 and D4; Space on column 0 ticks their selected value.
        for (int row : {1, 3}) {
            m_multiDoc->Grid1->setCurrentIndex(m_multiDoc->Grid1->model()->index(row, 0));
            QTest::keyClick(m_multiDoc->Grid1, Qt::Key_Space);
        }
        openFilterFrom(m_multiDoc);
        QCOMPARE(mFilterDs->windowTitle(), QStringLiteral("Filtru - AWB MultiDocument"));
        QVERIFY(ui()->GroupBox1->isEnabled());
        QCOMPARE(ui()->ComboBoxFilter->count(), 6);
        QCOMPARE(ui()->ComboBoxFilter->itemText(4), QStringLiteral("data_ora"));
        QCOMPARE(ui()->ComboBoxFilter->currentText(), QStringLiteral("selected"));
        QVERIFY(ui()->ButtonTrue->isVisible());
        QVERIFY(ui()->ButtonFalse->isVisible());
        QVERIFY(!ui()->EditFilter->isVisible());
        QVERIFY(!ui()->DateEditFilter->isVisible());
        QVERIFY(ui()->ButtonIsNull->isVisible() && ui()->ButtonFilterClear->isVisible());
        QCOMPARE(mFilterDs->size(), QSize(492, 56));
        QCOMPARE(m_multiDoc->LabelFilterF->text(), kNoFiltering);
        // After handOver, the dataset filters without regard to letter case, which
        // prefixInAnyLetterCase relies on.
        QVERIFY(m_docs->filterCaseInsensitive());

        // True leaves the ticked D2 and D4, and False leaves D1, D3 and D5. Both labels show the
        // same text.
        QTest::mouseClick(ui()->ButtonTrue, Qt::LeftButton);
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D2", "D4"}));
        QCOMPARE(m_multiDoc->LabelFilterF->text(), QStringLiteral("selected = True"));
        QCOMPARE(ui()->LabelFilter1->text(), QStringLiteral("selected = True"));
        QTest::mouseClick(ui()->ButtonFalse, Qt::LeftButton);
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D1", "D3", "D5"}));
        QCOMPARE(m_multiDoc->LabelFilterF->text(), QStringLiteral("selected = False"));
        // A row ticked in the grid no longer passes "selected = False" and leaves it.
        activate(m_multiDoc);
        // Row 1 of the filtered grid is D3. Once ticked it fails the filter, leaving D1 and D5,
        // and the current record moves to D5, which is now at row 1.
        m_multiDoc->Grid1->setCurrentIndex(m_multiDoc->Grid1->model()->index(1, 0));
        QTest::keyClick(m_multiDoc->Grid1, Qt::Key_Space);
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D1", "D5"}));
        QCOMPARE(m_docs->field(QStringLiteral("nr_doc")).asString(), QStringLiteral("D5"));
        activate(mFilterDs);
        // Clear Filter turns filtering off on the dataset altogether, and both labels go back to
        // kNoFiltering.
        QTest::mouseClick(ui()->ButtonFilterClear, Qt::LeftButton);
        QCOMPARE(gridShows(m_multiDoc, "nr_doc").size(), 5);
        QCOMPARE(m_multiDoc->LabelFilterF->text(), kNoFiltering);
        QCOMPARE(ui()->LabelFilter1->text(), kNoFiltering);
        QVERIFY(!m_docs->filtered());
    }

    void prefixInAnyLetterCase()
    {
        openFilterFrom(m_multiDoc);
        selectColumn(QStringLiteral("partener"));
        QVERIFY(ui()->EditFilter->isVisible());
        QVERIFY(!ui()->ButtonTrue->isVisible());
        // With aN, the prefix match without regard to case keeps D1, D2 and D3, while the label
        // keeps the case as typed.
        typeFilter(QStringLiteral("aN"));
        QCOMPARE(gridShows(m_multiDoc, "partener"), (QStringList{"Ana SRL", "anca impex", "ANAF"}));
        QCOMPARE(m_multiDoc->LabelFilterF->text(), QStringLiteral("partener like 'aN%'"));
        QCOMPARE(ui()->LabelFilter1->text(), QStringLiteral("partener like 'aN%'"));
        typeFilter(QStringLiteral("a "));
        QCOMPARE(gridShows(m_multiDoc, "partener"), QStringList{"Ana SRL"});
        // The grid's current row follows the filtered rows.
        QCOMPARE(m_multiDoc->Grid1->currentIndex().row(), 0);
        QCOMPARE(m_docs->field(QStringLiteral("nr_doc")).asString(), QStringLiteral("D1"));
        eraseFilter();
        QCOMPARE(gridShows(m_multiDoc, "partener").size(), 5);
        QCOMPARE(m_multiDoc->LabelFilterF->text(), kNoFiltering);
        QCOMPARE(ui()->LabelFilter1->text(), kNoFiltering);
        QVERIFY(!m_docs->filtered());
    }

    // The label shows the single quote doubled, as in an SQL string literal. The match still finds
    // the one row whose name holds a single quote.
    void quoteIsDoubled()
    {
        openFilterFrom(m_multiDoc);
        selectColumn(QStringLiteral("partener"));
        typeFilter(QStringLiteral("o'b"));
        QCOMPARE(m_multiDoc->LabelFilterF->text(), QStringLiteral("partener like 'o''b%'"));
        // Every editor fits the window's size; the text box takes the room the others leave.
        QCOMPARE(mFilterDs->size(), QSize(492, 56));
        // 100 pixels is the least width the text box must keep inside the fixed 492 by 56 window.
        QVERIFY(ui()->EditFilter->width() >= 100);
        QCOMPARE(gridShows(m_multiDoc, "partener"), QStringList{"O'Brien Trade"});
    }

    void nullAndNotNull()
    {
        openFilterFrom(m_multiDoc);
        // oras is null for D2 and D5. Is Not Null gives the other three, and the label writes it
        // as the negation of the null test.
        selectColumn(QStringLiteral("oras"));
        QTest::mouseClick(ui()->ButtonIsNull, Qt::LeftButton);
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D2", "D5"}));
        QCOMPARE(m_multiDoc->LabelFilterF->text(), QStringLiteral("oras = Null"));
        QTest::mouseClick(ui()->ButtonIsNotNull, Qt::LeftButton);
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D1", "D3", "D4"}));
        QCOMPARE(m_multiDoc->LabelFilterF->text(), QStringLiteral("not oras = Null"));
        QCOMPARE(ui()->LabelFilter1->text(), QStringLiteral("not oras = Null"));
    }

    void datePicked()
    {
        openFilterFrom(m_multiDoc);
        // The date editor starts at the current row's value.
        m_multiDoc->Grid1->setCurrentIndex(m_multiDoc->Grid1->model()->index(1, 0));
        QCOMPARE(m_docs->recNo(), 1);
        selectColumn(QStringLiteral("data_doc"));
        QVERIFY(ui()->DateEditFilter->isVisible());
        QVERIFY(!ui()->EditFilter->isVisible() && !ui()->ButtonTrue->isVisible());
        QCOMPARE(ui()->DateEditFilter->date(), QDate(2026, 3, 2));
        QCOMPARE(mFilterDs->size(), QSize(492, 56));
        // Choosing a date column keeps the filter until a date is picked.
        QVERIFY(!m_docs->filtered());
        // Picking 1 March matches D1 and D3. The label writes the date as day.month.year in
        // quotes.
        pickDate(QDate(2026, 3, 1));
        QCOMPARE(m_multiDoc->LabelFilterF->text(), QStringLiteral("data_doc = '01.03.2026'"));
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D1", "D3"}));
        // On a column with a time of day only midnight of that day matches.
        selectColumn(QStringLiteral("data_ora"));
        pickDate(QDate(2026, 3, 1));
        QCOMPARE(m_multiDoc->LabelFilterF->text(), QStringLiteral("data_ora = '01.03.2026'"));
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D1", "D5"}));
    }

    void anotherTextColumnRemovesTheFilter()
    {
        openFilterFrom(m_multiDoc);
        selectColumn(QStringLiteral("partener"));
        // an matches D1, D2 and D3.
        typeFilter(QStringLiteral("an"));
        QCOMPARE(gridShows(m_multiDoc, "nr_doc").size(), 3);
        // A Boolean column keeps the filter ...
        selectColumn(QStringLiteral("selected"));
        QCOMPARE(gridShows(m_multiDoc, "nr_doc").size(), 3);
        QCOMPARE(ui()->EditFilter->text(), QStringLiteral("an"));
        // ... another text column empties the text and removes it.
        selectColumn(QStringLiteral("nr_doc"));
        QCOMPARE(ui()->EditFilter->text(), QString());
        QCOMPARE(gridShows(m_multiDoc, "nr_doc").size(), 5);
        QCOMPARE(m_multiDoc->LabelFilterF->text(), kNoFiltering);
    }

    void twoCallersEachGetTheirOwn()
    {
        // Both callers share the one window instance. handOver swaps in each caller's columns and
        // saved context, so nothing typed for one caller reaches the other's dataset.
        openFilterFrom(m_multiDoc);
        selectColumn(QStringLiteral("partener"));
        typeFilter(QStringLiteral("an"));
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D1", "D2", "D3"}));

        // The second caller starts on its own first column with nothing filtered.
        openFilterFrom(m_banca);
        QCOMPARE(mFilterDs->windowTitle(), QStringLiteral("Filtru - Banci"));
        QCOMPARE(ui()->ComboBoxFilter->count(), 3);
        QCOMPARE(ui()->ComboBoxFilter->currentText(), QStringLiteral("banca"));
        QCOMPARE(ui()->EditFilter->text(), QString());
        QCOMPARE(m_banca->LabelFilterF->text(), kNoFiltering);
        QCOMPARE(ui()->LabelFilter1->text(), kNoFiltering);
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D1", "D2", "D3"}));
        QCOMPARE(m_multiDoc->LabelFilterF->text(), QStringLiteral("partener like 'an%'"));
        // cont is at index 1, and ro1 matches BRD's RO12 without regard to case.
        selectColumn(QStringLiteral("cont"));
        typeFilter(QStringLiteral("ro1"));
        QCOMPARE(gridShows(m_banca, "banca"), QStringList{"BRD"});

        // Back to the first caller: its column, text and label come back, its grid stayed filtered.
        openFilterFrom(m_multiDoc);
        QCOMPARE(mFilterDs->windowTitle(), QStringLiteral("Filtru - AWB MultiDocument"));
        QCOMPARE(ui()->ComboBoxFilter->currentText(), QStringLiteral("partener"));
        QCOMPARE(ui()->EditFilter->text(), QStringLiteral("an"));
        QCOMPARE(ui()->LabelFilter1->text(), QStringLiteral("partener like 'an%'"));
        QCOMPARE(m_multiDoc->LabelFilterF->text(), QStringLiteral("partener like 'an%'"));
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D1", "D2", "D3"}));
        QCOMPARE(gridShows(m_banca, "banca"), QStringList{"BRD"});
        QCOMPARE(m_banca->LabelFilterF->text(), QStringLiteral("cont like 'ro1%'"));
        // The restored text goes on filtering as typed.
        typeFilter(QStringLiteral("c"));
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), QStringList{"D2"});

        // And the second caller gets its own back.
        openFilterFrom(m_banca);
        QCOMPARE(ui()->ComboBoxFilter->currentText(), QStringLiteral("cont"));
        QCOMPARE(ui()->EditFilter->text(), QStringLiteral("ro1"));
        QCOMPARE(ui()->LabelFilter1->text(), QStringLiteral("cont like 'ro1%'"));
        QCOMPARE(gridShows(m_banca, "banca"), QStringList{"BRD"});
        // One memory row per calling button, not one per visit.
        QCOMPARE(mFilterDs->FDMemTable1.recordCount(), 2);
        // The multiDoc context was saved with anc when the window lost activation to m_banca on
        // the way back.
        QCOMPARE(m_multiDoc->LabelFilterF->text(), QStringLiteral("partener like 'anc%'"));
    }

    void contextMemoryRowsByButtonPath()
    {
        // Keyed by the button's name and its ancestors' up to the window; a row is added at the
        // first activation and takes the controls' state at each deactivation.
        openFilterFrom(m_banca);
        auto row = [](const QString &lant) {
            TmFilterDs *w = mFilterDs;
            if (!w->FDMemTable1.locate(QStringLiteral("lant"), lant))
                return QStringList{};
            return QStringList{w->FDMemTable1.value(QStringLiteral("edit_filter")).toString(),
                               w->FDMemTable1.value(QStringLiteral("index_camp")).toString(),
                               w->FDMemTable1.value(QStringLiteral("filtru")).toString()};
        };
        // At the first activation the row holds an empty text, column index 0 and no filter.
        QCOMPARE(row(QStringLiteral("ButtonFilterLayout1wEuBanca")), (QStringList{"", "0", ""}));
        selectColumn(QStringLiteral("cont"));
        typeFilter(QStringLiteral("RO4"));
        // Activating the caller deactivates the window, which writes the text RO4, cont's index 1
        // and the filter into the row.
        activate(m_banca);
        QCOMPARE(row(QStringLiteral("ButtonFilterLayout1wEuBanca")), (QStringList{"RO4", "1", "cont like 'RO4%'"}));
        // The key is looked up in its own letter case, so the lower-case spelling finds nothing.
        QCOMPARE(row(QStringLiteral("buttonfilterlayout1weubanca")), QStringList{});
        openFilterFrom(m_multiDoc);
        // The new row for m_multiDoc keeps RO4, the text still in the hidden text box. It holds
        // index 0 and no filter, since that caller's first column is Boolean.
        QCOMPARE(row(QStringLiteral("ButtonFilterLayout1wAwbMultiDoc")), (QStringList{"RO4", "0", ""}));
        QCOMPARE(mFilterDs->FDMemTable1.recordCount(), 2);
    }

    void restoringTheTextLeavesTheFilterAlone()
    {
        // Text typed, then "Is Null" on the same column: coming back restores the text
        // without turning it into a filter again.
        openFilterFrom(m_multiDoc);
        selectColumn(QStringLiteral("oras"));
        typeFilter(QStringLiteral("I"));
        QTest::mouseClick(ui()->ButtonIsNull, Qt::LeftButton);
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D2", "D5"}));
        openFilterFrom(m_banca);
        openFilterFrom(m_multiDoc);
        QCOMPARE(ui()->ComboBoxFilter->currentText(), QStringLiteral("oras"));
        QCOMPARE(ui()->EditFilter->text(), QStringLiteral("I"));
        QCOMPARE(ui()->LabelFilter1->text(), QStringLiteral("oras = Null"));
        QCOMPARE(m_multiDoc->LabelFilterF->text(), QStringLiteral("oras = Null"));
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D2", "D5"}));
    }

    void newCallerOnABooleanColumnShowsNoFilter()
    {
        // The text typed for one caller stays in the hidden text box when the next caller's
        // first column is Boolean; the window's own label must not show the old filter.
        openFilterFrom(m_banca);
        // b matches all three banks without regard to case; only the label matters here.
        typeFilter(QStringLiteral("b"));
        QCOMPARE(ui()->LabelFilter1->text(), QStringLiteral("banca like 'b%'"));
        openFilterFrom(m_multiDoc);
        QCOMPARE(ui()->ComboBoxFilter->currentText(), QStringLiteral("selected"));
        QCOMPARE(ui()->LabelFilter1->text(), kNoFiltering);
        QCOMPARE(m_multiDoc->LabelFilterF->text(), kNoFiltering);
        QCOMPARE(gridShows(m_multiDoc, "nr_doc").size(), 5);
        QCOMPARE(m_banca->LabelFilterF->text(), QStringLiteral("banca like 'b%'"));
    }

    void sameCallerAgainChangesNothing()
    {
        openFilterFrom(m_banca);
        selectColumn(QStringLiteral("activ"));
        // True keeps BCR only; BRD is false and bt is null.
        QTest::mouseClick(ui()->ButtonTrue, Qt::LeftButton);
        QCOMPARE(gridShows(m_banca, "banca"), QStringList{"BCR"});
        // A second handOver from the same button finds the same context: it changes nothing and
        // adds no memory row.
        openFilterFrom(m_banca);
        QCOMPARE(ui()->ComboBoxFilter->currentText(), QStringLiteral("activ"));
        QVERIFY(ui()->ButtonTrue->isVisible());
        QCOMPARE(ui()->LabelFilter1->text(), QStringLiteral("activ = True"));
        QCOMPARE(m_banca->LabelFilterF->text(), QStringLiteral("activ = True"));
        QCOMPARE(mFilterDs->FDMemTable1.recordCount(), 1);
    }

    void filterSurvivesRefreshAndClosing()
    {
        openFilterFrom(m_multiDoc);
        selectColumn(QStringLiteral("partener"));
        typeFilter(QStringLiteral("AN"));
        // Closing the window leaves the dataset filtered.
        mFilterDs->close();
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D1", "D2", "D3"}));
        m_db->execCompany(QStringLiteral("insert into fdoc values ('Anabela', 'D6', null, null, null)"));
        // The refresh reruns the query, and the filter still applies, so the new row D6, which
        // starts with An, joins the filtered rows.
        m_docs->refresh();
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D1", "D2", "D3", "D6"}));
        QCOMPARE(m_multiDoc->LabelFilterF->text(), QStringLiteral("partener like 'AN%'"));
        // D6 is deleted in the database, but the query is not refreshed, so the grid still holds
        // it and the cleared grid shows six rows.
        m_db->execCompany(QStringLiteral("delete from fdoc where nr_doc = 'D6'"));
        // Opening the window again restores the context over the refreshed rows.
        openFilterFrom(m_multiDoc);
        QCOMPARE(ui()->EditFilter->text(), QStringLiteral("AN"));
        QTest::mouseClick(ui()->ButtonFilterClear, Qt::LeftButton);
        QCOMPARE(ui()->EditFilter->text(), QString());
        QCOMPARE(gridShows(m_multiDoc, "nr_doc"), (QStringList{"D1", "D2", "D3", "D4", "D5", "D6"}));
    }

    void closedDataSet()
    {
        // A caller whose dataset is not open refuses to show the window.
        m_banks->close();
        activate(m_banca);
        QTest::mouseClick(m_banca->ButtonFilter, Qt::LeftButton);
        QCOMPARE(m_dialogs->errors, QStringList{"Apasati butonul \"Cauta\""});
        m_dialogs->clear();
        QVERIFY(!mFilterDs->isVisible());
        // Activated again while the dataset is closed, the window lets nothing be filtered.
        m_banks->open();
        openFilterFrom(m_banca);
        QVERIFY(ui()->GroupBox1->isEnabled());
        // The window notices the dataset closed while it is open only at its next activation,
        // which disables the group box.
        m_banks->close();
        activate(m_banca);
        activate(mFilterDs);
        QVERIFY(!ui()->GroupBox1->isEnabled());
    }

    void callerWithoutLabel()
    {
        // Without a caller's label the window's own label takes its place.
        activate(m_banca);
        // Called directly with a null label rather than through the caller's button; the window
        // still becomes active.
        mFilterDs->handOver(QStringLiteral("Filtru - Banci"), m_banca->ButtonFilter, m_banca->LinkGridToDataSourceBindSourceDB1,
                            nullptr);
        QVERIFY(QTest::qWaitForWindowActive(mFilterDs));
        typeFilter(QStringLiteral("b"));
        QCOMPARE(ui()->LabelFilter1->text(), QStringLiteral("banca like 'b%'"));
        QCOMPARE(m_banca->LabelFilterF->text(), kNoFiltering);
        // b matches all three banks without regard to case, so the grid shows them all even with
        // the filter set.
        QCOMPARE(gridShows(m_banca, "banca"), (QStringList{"BCR", "BRD", "bt"}));
    }

    void refusedExpressionIsShown()
    {
        // A grid column whose member the dataset lacks: the data layer's error reaches the operator.
        CallerWindow odd(QStringLiteral("wLocalitatiFan"), QStringLiteral("Filtru - Localitati Fan Courier"), m_banks,
                         {{QStringLiteral("banca")}, {QStringLiteral("nosuch")}});
        openFilterFrom(&odd);
        QComboBox *combo = ui()->ComboBoxFilter;
        // One Down selects nosuch. The data layer's error comes through the dialogs collector,
        // with the query's object name first.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(m_dialogs->errors, QStringList{"dsEuBanca: Field 'nosuch' not found"});
        m_dialogs->clear();
        // After the error the window stays shown.
        QVERIFY(mFilterDs->isVisible());
    }
};

// QTEST_MAIN creates the application object that the widgets need.
QTEST_MAIN(FilterWindowTest)
#include "tst_mfilterds.moc"
