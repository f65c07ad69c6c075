/*
 * Owns a DataSetTableModel and binds it to one QTableView at a time. gridCurrentChanged moves the
 * dataset to the grid's row, and dataSetCurrentChanged moves the grid to the dataset's row;
 * m_syncing stops each from echoing the other. Column widths start from the GridColumn widths,
 * follow the operator's resizing, and are applied again after each model reset. m_applyingWidths
 * keeps the link's own setColumnWidth calls from being recorded as resizes.
 */
#include "platform/ui/LinkGridToDataSource.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include "platform/ui/HandlerGuard.h"

LinkGridToDataSource::LinkGridToDataSource(PgQuery *dataSet, QList<GridColumn> columns, QObject *parent)
    : QObject(parent)
    , m_model(new DataSetTableModel(dataSet, std::move(columns), this))
{
    connect(dataSet, &PgQuery::currentRowChanged, this, &LinkGridToDataSource::dataSetCurrentChanged);
    // The model resets itself first (it connected first); then the grid takes the widths again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &LinkGridToDataSource::applyWidths);
}

QTableView *LinkGridToDataSource::grid() const
{
    return m_grid;
}

void LinkGridToDataSource::bind(QTableView *grid)
{
    // Rebinding drops the previous grid's header connections, so its resizes no longer change
    // m_widths.
    if (m_grid)
        disconnect(m_grid->horizontalHeader(), nullptr, this, nullptr);
    m_grid = grid;
    QItemSelectionModel *previous = grid->selectionModel();
    grid->setModel(m_model);
    // The view leaves the selection model of its previous model to its owner.
    if (previous && previous != grid->selectionModel())
        previous->deleteLater();
    // Widths restart from the column defaults on every bind, including setActive(true), so earlier
    // resizing is lost there.
    m_widths.clear();
    for (const GridColumn &column : m_model->columns())
        m_widths.push_back(column.width);
    applyWidths();
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { gridCurrentChanged(current); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &LinkGridToDataSource::columnResized);
    // Selects the dataset's current row in the new view at once; with no dataset, -1 clears the
    // selection.
    dataSetCurrentChanged(dataSet() ? dataSet()->recNo() : -1);
}

bool LinkGridToDataSource::isActive() const
{
    return m_grid && m_grid->model() == m_model;
}

void LinkGridToDataSource::setActive(bool active)
{
    // Does nothing without a grid or when the state would not change.
    if (!m_grid || active == isActive())
        return;
    if (active) {
        bind(m_grid);
        return;
    }
    // Disconnected before the model is detached, so the old header and selection model no longer
    // drive the link.
    disconnect(m_grid->horizontalHeader(), nullptr, this, nullptr);
    disconnect(m_grid->selectionModel(), nullptr, this, nullptr);
    QItemSelectionModel *previous = m_grid->selectionModel();
    m_grid->setModel(nullptr);
    if (previous && previous != m_grid->selectionModel())
        previous->deleteLater();
}

void LinkGridToDataSource::applyWidths()
{
    if (!m_grid)
        return;
    m_applyingWidths = true;
    // Bounded by both counts, because an all-fields model can change its column count on reset;
    // for example, 3 widths and 5 columns set only the first 3.
    for (size_t c = 0; c < m_widths.size() && int(c) < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(int(c), m_widths[c]);
    m_applyingWidths = false;
}

void LinkGridToDataSource::columnResized(int column, int, int newWidth)
{
    // Only the operator's resizes to a positive width are kept; a column collapsed to 0 keeps its
    // stored width.
    if (!m_applyingWidths && column >= 0 && size_t(column) < m_widths.size() && newWidth > 0)
        m_widths[size_t(column)] = newWidth;
}

void LinkGridToDataSource::gridCurrentChanged(const QModelIndex &current)
{
    // Ignores echoes, a cleared current index, a missing dataset, and a row the dataset is already
    // on.
    if (m_syncing || !current.isValid() || !dataSet() || dataSet()->recNo() == current.row())
        return;
    m_syncing = true;
    // Moving the dataset may run its details' statements, whose errors the guard shows.
    runGuarded([this, row = current.row()] { dataSet()->setRecNo(row); });
    m_syncing = false;
}

void LinkGridToDataSource::dataSetCurrentChanged(int row)
{
    if (m_syncing || !m_grid)
        return;
    const QModelIndex current = m_grid->currentIndex();
    // A row outside the model, such as -1 or any row of an empty dataset, clears the grid's
    // current index.
    if (row < 0 || row >= m_model->rowCount()) {
        if (current.isValid())
            m_grid->setCurrentIndex(QModelIndex());
        return;
    }
    if (current.isValid() && current.row() == row)
        return;
    m_syncing = true;
    // Keeps the current column so that moving rows doesn't jump the cursor; with no current cell,
    // column 0 is used.
    m_grid->setCurrentIndex(m_model->index(row, current.isValid() ? current.column() : 0));
    m_syncing = false;
}
