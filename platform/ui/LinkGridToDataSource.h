#pragma once

#include <vector>

#include <QObject>
#include <QPointer>

#include "platform/ui/DataSetTableModel.h"

class QTableView;

// The link between a grid and a dataset: it knows the dataset, the grid's columns (member
// names in grid order, headers, widths, read-only flags), and keeps the grid's current row
// and the dataset's current row in step both ways once bound to a table view.
class LinkGridToDataSource : public QObject
{
    Q_OBJECT

public:
    LinkGridToDataSource(PgQuery *dataSet, QList<GridColumn> columns, QObject *parent = nullptr);

    PgQuery *dataSet() const { return m_model->dataSet(); }
    const QList<GridColumn> &columns() const { return m_model->columns(); }
    QString memberName(int column) const { return columns().at(column).memberName; }
    DataSetTableModel *model() const { return m_model; }
    QTableView *grid() const;

    // Shows the dataset in the view with the link's columns.
    void bind(QTableView *grid);
    // Switched off, the bound grid shows nothing; switched on again, it is rebuilt from the
    // link's columns and widths and shows the dataset's current row.
    void setActive(bool active);
    bool isActive() const;

private:
    void gridCurrentChanged(const QModelIndex &current);
    void dataSetCurrentChanged(int row);
    void applyWidths();
    void columnResized(int column, int oldWidth, int newWidth);

    DataSetTableModel *m_model;
    QPointer<QTableView> m_grid;
    std::vector<int> m_widths;  // the operator's resizing is kept across resets
    bool m_syncing = false;
    bool m_applyingWidths = false;
};
