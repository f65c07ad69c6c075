#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include "platform/db/PgQuery.h"

// One column of a grid bound to a dataset: the field it shows (by member name), its header,
// its width in pixels and whether the operator may change it.
struct GridColumn
{
    GridColumn(QString member, QString title = QString(), int pixels = 64, bool fixed = false)
        : memberName(std::move(member)), header(std::move(title)), width(pixels), readOnly(fixed)
    {
    }

    QString memberName;
    QString header;  // empty: the member name
    int width = 64;
    bool readOnly = false;
};

// A table model over a PgQuery: one row per row that passes the dataset's filter, one column
// per grid column. Boolean fields are check boxes, editable in the fetched rows unless the
// column or the field is read-only; nothing else is editable. Without columns of its own the
// model shows every field in the dataset's field order.
class DataSetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    DataSetTableModel(PgQuery *dataSet, QList<GridColumn> columns, QObject *parent = nullptr);

    PgQuery *dataSet() const { return m_dataSet; }
    const QList<GridColumn> &columns() const { return m_columns; }
    // The dataset's field shown in a model column; -1 when the dataset has no such field.
    int fieldColumn(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void beginRowsReset();
    void endRowsReset();
    void mapColumns();
    void fieldEdited(int row, int field);
    bool holds(const QModelIndex &index) const;
    bool isBoolean(int column) const;
    bool isCheckable(int column) const;

    QPointer<PgQuery> m_dataSet;
    QList<GridColumn> m_columns;
    bool m_allFields = false;
    std::vector<int> m_fieldColumns;
    bool m_resetting = false;
};
