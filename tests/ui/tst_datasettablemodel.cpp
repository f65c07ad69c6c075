/*
 * Tests the grid model over a PgQuery, and the link that ties a table view to it, against a
 * three-row table made once per test case. init gives each test function a fresh query whose SQL
 * puts a false selected column in front of the table's columns. The tests open, filter, refresh
 * and close that query, then check what the model shows and which row the grid and the dataset
 * hold.
 */
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "platform/db/PgConnection.h"
#include "platform/db/PgQuery.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "tests/support/CompanyData.h"
#include "tests/support/TestFixture.h"

// The grid model over a dataset and the link that binds it to a table view.
class DataSetTableModelTest : public QObject
{
    Q_OBJECT

private:
    TestFixture<CompanyData> m_db;
    // Made again by init for each test function, so filters, read-only flags and check marks do
    // not carry over between tests.
    PgQuery *m_query = nullptr;

    static QList<GridColumn> gridColumns()
    {
        // Each entry holds field, header, width and a flag; the tests treat the flag as read-only,
        // which is why blocat gets no check box. selected's empty header falls back to the field
        // name.
        return {{QStringLiteral("selected"), QString(), 30, false},
                {QStringLiteral("den"), QStringLiteral("Partener"), 120, false},
                {QStringLiteral("suma"), QStringLiteral("Suma"), 70, false},
                {QStringLiteral("data_doc"), QStringLiteral("Data"), 80, true},
                {QStringLiteral("blocat"), QStringLiteral("Blocat"), 40, true}};
    }

    static QStringList shown(const QAbstractItemModel &model, int column)
    {
        QStringList values;
        for (int r = 0; r < model.rowCount(); ++r)
            values << model.index(r, column).data().toString();
        return values;
    }

private slots:
    void initTestCase()
    {
        // Bogdan has a null sum, anca a null date and flag, and anca's lower case letter tests
        // case-insensitive filtering.
        m_db.create(QStringLiteral(
            "create table grid_t (cod integer primary key, den text, suma numeric(10,2), data_doc date, blocat boolean);"
            "insert into grid_t values (1, 'Ana', 10.5, '2026-03-01', false), (2, 'Bogdan', null, '2026-03-02', true),"
            " (3, 'anca', 3, null, null);"
            "grant all on grid_t to zub;"));
    }
    void cleanupTestCase()
    {
        m_db.release();
    }
    void init()
    {
        m_query = new PgQuery;
        m_query->setConnection(&m_db->connection);
        // The cast gives every fetched row a boolean selected field that exists only in memory,
        // never in grid_t.
        m_query->setSql(QStringLiteral("select cast(false as boolean) as selected, * from grid_t order by cod"));
    }
    void cleanup()
    {
        delete m_query;
    }

    void modelFollowsTheDataSet()
    {
        DataSetTableModel model(m_query, gridColumns());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 5);
        m_query->open();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("selected"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Partener"));
        QCOMPARE(shown(model, 1), (QStringList{"Ana", "Bogdan", "anca"}));
        // Under the Romanian locale that create() pins, 10.5 shows as 10,5 and a null sum shows as
        // empty text.
        QCOMPARE(shown(model, 2), (QStringList{"10,5", "", "3"}));
        QCOMPARE(shown(model, 3), (QStringList{"01.03.2026", "02.03.2026", ""}));
        QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(model.index(1, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // A boolean column reports only a check state; its display role holds no value.
        QVERIFY(!model.index(0, 0).data(Qt::DisplayRole).isValid());

        m_query->setFilterCaseInsensitive(true);
        m_query->setFilterText(QStringLiteral("den like 'an%'"));
        // Case-insensitive, like 'an%' keeps Ana and anca and drops Bogdan; refresh keeps the
        // filter applied.
        m_query->setFiltered(true);
        QCOMPARE(shown(model, 1), (QStringList{"Ana", "anca"}));
        m_query->refresh();
        QCOMPARE(shown(model, 1), (QStringList{"Ana", "anca"}));
        m_query->setFilterText(QStringLiteral("den like 'x%'"));
        QCOMPARE(model.rowCount(), 0);
        m_query->setFiltered(false);
        m_query->close();
        QCOMPARE(model.rowCount(), 0);
    }

    void checkBoxesEditOnlyTheFetchedRows()
    {
        m_query->setFieldReadOnly(QStringLiteral("den"), true);
        DataSetTableModel model(m_query, gridColumns());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_query->open();
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model.flags(model.index(0, 4)) & Qt::ItemIsUserCheckable));  // read-only column
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable));
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Ticking anca's box emits one dataChanged for that cell and writes true into the fetched
        // row only.
        QVERIFY(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toModelIndex(), model.index(2, 0));
        QCOMPARE(m_query->value(2, m_query->fieldIndex(QStringLiteral("selected"))).toBool(), true);
        QVERIFY(!model.setData(model.index(0, 4), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("x"), Qt::EditRole));
        // The table itself still holds one blocked row, Bogdan's, so no tick reached the server.
        QCOMPARE(m_db->execCompany(QStringLiteral("select count(*) from grid_t where blocat")), QStringList{"1"});

        m_query->refresh();
        // refresh fetches again, so the tick that lived only in memory is gone.
        QCOMPARE(model.index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }

    void columnsWithoutAFieldAndAllFields()
    {
        // A column naming no field maps to -1 and shows nothing; an empty list makes the model
        // take every field once the query opens.
        DataSetTableModel named(m_query, {{QStringLiteral("den")}, {QStringLiteral("nosuch")}});
        DataSetTableModel all(m_query, {});
        QAbstractItemModelTester tester(&all, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(all.columnCount(), 0);
        m_query->open();
        QCOMPARE(named.fieldColumn(1), -1);
        QVERIFY(!named.index(0, 1).data().isValid());
        // Six columns: selected from the SQL plus grid_t's five, so den sits at column 2.
        QCOMPARE(all.columnCount(), 6);
        QCOMPARE(all.headerData(1, Qt::Horizontal).toString(), QStringLiteral("cod"));
        QCOMPARE(shown(all, 2), (QStringList{"Ana", "Bogdan", "anca"}));
    }

    void gridAndDataSetKeepTheSameCurrentRow()
    {
        LinkGridToDataSource link(m_query, gridColumns());
        QTableView grid;
        link.bind(&grid);
        grid.resize(400, 200);
        grid.show();
        // The view must be shown and exposed before key and mouse clicks can reach it.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(link.dataSet(), m_query);
        QCOMPARE(link.memberName(3), QStringLiteral("data_doc"));
        QCOMPARE(grid.columnWidth(1), 120);

        m_query->open();
        QCOMPARE(grid.currentIndex().row(), 0);
        // The operator moves in the grid: the dataset follows.
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(m_query->recNo(), 1);
        QCOMPARE(m_query->field(QStringLiteral("den")).asString(), QStringLiteral("Bogdan"));
        const QRect cell = grid.visualRect(link.model()->index(2, 1));
        // Clicking the den cell of the third row moves the dataset to record 2.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(m_query->recNo(), 2);
        // The program moves the dataset: the grid follows.
        m_query->first();
        QCOMPARE(grid.currentIndex().row(), 0);
        m_query->locate({QStringLiteral("den")}, {QStringLiteral("Bogdan")});
        QCOMPARE(grid.currentIndex().row(), 1);

        // A space on a check box cell ticks it in the fetched row.
        grid.setCurrentIndex(link.model()->index(1, 0));
        // Space toggles the box in the current cell, the selected column of Bogdan's row.
        QTest::keyClick(&grid, Qt::Key_Space);
        QCOMPARE(m_query->field(QStringLiteral("selected")).asBoolean(), true);

        // A filter brings the first remaining row; widths survive, also the operator's.
        grid.horizontalHeader()->resizeSection(2, 95);
        // The operator's width for column 2 is set before filtering, so the test can see it
        // survive the filter.
        m_query->setFilterText(QStringLiteral("den like 'a%'"));
        m_query->setFilterCaseInsensitive(true);
        m_query->setFiltered(true);
        QCOMPARE(link.model()->rowCount(), 2);
        QCOMPARE(grid.currentIndex().row(), 0);
        QCOMPARE(m_query->recNo(), 0);
        QCOMPARE(grid.columnWidth(1), 120);
        QCOMPARE(grid.columnWidth(2), 95);
        m_query->close();
        QVERIFY(!grid.currentIndex().isValid());
    }

    // Switched off, the grid shows nothing; switched on again, it shows the dataset with the
    // link's own widths and follows the current row again.
    void linkSwitchedOffAndOn()
    {
        LinkGridToDataSource link(m_query, gridColumns());
        QTableView grid;
        link.bind(&grid);
        m_query->open();
        grid.horizontalHeader()->resizeSection(1, 150);
        link.setActive(false);
        QVERIFY(!link.isActive());
        QCOMPARE(grid.model() == link.model(), false);
        m_query->last();
        // While the link was off the dataset moved to its last row; switching on reattaches the
        // model, brings back width 120 over the operator's 150 and puts the grid on row 2.
        link.setActive(true);
        QVERIFY(link.isActive());
        QCOMPARE(grid.model(), link.model());
        QCOMPARE(grid.columnWidth(1), 120);
        QCOMPARE(grid.currentIndex().row(), 2);
        grid.setCurrentIndex(link.model()->index(0, 1));
        QCOMPARE(m_query->recNo(), 0);
    }
};

// QTEST_MAIN creates the QApplication that these widget tests need.
QTEST_MAIN(DataSetTableModelTest)
#include "tst_datasettablemodel.moc"
