/*
 * Reads a DataSetTableModel grid column as text, with Booleans as true or false from their check
 * state, and moves the grid's current row to a value found there.
 */
#include "tests/documents/GridRows.h"

#include <QTableView>

#include "platform/ui/DataSetTableModel.h"

QStringList gridColumn(const QTableView *grid, const QString &member)
{
    const auto *model = qobject_cast<const DataSetTableModel *>(grid->model());
    QStringList values;
    for (int c = 0; c < model->columnCount(); ++c) {
        // Every column showing the member is read, so the rows of duplicate columns are appended
        // one after another.
        if (model->columns().at(c).memberName != member)
            continue;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, c);
            const QVariant check = index.data(Qt::CheckStateRole);
            values << (check.isValid() ? (check.toInt() == Qt::Checked ? QStringLiteral("true") : QStringLiteral("false"))
                                       : index.data().toString());
        }
    }
    return values;
}

bool selectGridRow(QTableView *grid, const QString &member, const QString &value)
{
    const int row = gridColumn(grid, member).indexOf(value);
    if (row < 0)
        return false;
    // The row index counts from the first matching column; the current index goes to column 0 of
    // that row.
    grid->setCurrentIndex(grid->model()->index(row, 0));
    return true;
}
