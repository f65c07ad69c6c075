/*
 * Presents a PgQuery as a flat table. mapColumns turns each grid column's member name into a
 * dataset field index in m_fieldColumns; with no columns given, it first makes one column per
 * dataset field. The dataset's rowsAboutToReset and rowsReset bracket a model reset, and while it
 * runs rowCount and data report nothing. valueEdited becomes dataChanged for every column that
 * shows the edited field. Only Boolean fields take edits, through the check-state role.
 */
#include "platform/ui/DataSetTableModel.h"

#include "platform/db/PgField.h"

DataSetTableModel::DataSetTableModel(PgQuery *dataSet, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
    , m_columns(std::move(columns))
    , m_allFields(m_columns.isEmpty())
{
    mapColumns();
    connect(dataSet, &PgQuery::rowsAboutToReset, this, &DataSetTableModel::beginRowsReset);
    connect(dataSet, &PgQuery::rowsReset, this, &DataSetTableModel::endRowsReset);
    connect(dataSet, &PgQuery::valueEdited, this, &DataSetTableModel::fieldEdited);
    // m_dataSet is a QPointer and is null by now, so the reset leaves views with zero rows and
    // every column mapped to -1.
    connect(dataSet, &QObject::destroyed, this, [this] {
        beginRowsReset();
        endRowsReset();
    });
}

void DataSetTableModel::beginRowsReset()
{
    // Makes the begin idempotent, so beginResetModel runs once per reset and pairs with the single
    // endResetModel.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void DataSetTableModel::endRowsReset()
{
    // A reset that was not announced is still a reset.
    beginRowsReset();
    // Mapped again inside the reset because the dataset's fields may have changed; an all-fields
    // model also rebuilds its columns here.
    mapColumns();
    // Cleared before endResetModel, so views that reread rowCount after the reset get the real
    // count.
    m_resetting = false;
    endResetModel();
}

void DataSetTableModel::mapColumns()
{
    if (m_allFields) {
        m_columns.clear();
        if (m_dataSet)
            for (int c = 0; c < m_dataSet->fieldCount(); ++c)
                m_columns.append(GridColumn{m_dataSet->fieldDef(c).name, QString(), 64, false});
    }
    // Every slot starts at -1, so columns stay mapped to "no field" even when there is no dataset.
    m_fieldColumns.assign(size_t(m_columns.size()), -1);
    if (!m_dataSet)
        return;
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        m_fieldColumns[size_t(c)] = m_dataSet->fieldIndex(m_columns[c].memberName);
}

int DataSetTableModel::fieldColumn(int column) const
{
    // A column outside the model maps to -1, the same as a missing field.
    if (column < 0 || size_t(column) >= m_fieldColumns.size())
        return -1;
    return m_fieldColumns[size_t(column)];
}

int DataSetTableModel::rowCount(const QModelIndex &parent) const
{
    // Zero rows during a reset, so views never read rows of a dataset that is being replaced.
    if (parent.isValid() || !m_dataSet || m_resetting)
        return 0;
    return m_dataSet->recordCount();
}

int DataSetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

bool DataSetTableModel::holds(const QModelIndex &index) const
{
    // No index is held during a reset, because rowCount() is 0 then.
    return index.isValid() && index.model() == this && index.row() < rowCount() && index.column() < columnCount();
}

bool DataSetTableModel::isBoolean(int column) const
{
    const int field = fieldColumn(column);
    return field >= 0 && m_dataSet->fieldDef(field).type == FieldType::Boolean;
}

bool DataSetTableModel::isCheckable(int column) const
{
    // isBoolean runs first and rules out unmapped columns, so fieldDef only gets a valid index;
    // both the grid column and the field must be writable.
    return isBoolean(column) && !m_columns[column].readOnly && !m_dataSet->fieldDef(fieldColumn(column)).readOnly;
}

QVariant DataSetTableModel::data(const QModelIndex &index, int role) const
{
    if (!holds(index) || m_resetting)
        return QVariant();
    const int field = fieldColumn(index.column());
    if (field < 0 || index.row() >= m_dataSet->recordCount())
        return QVariant();
    const FieldType type = m_dataSet->fieldDef(field).type;
    switch (role) {
    case Qt::DisplayRole:
        // A Boolean cell shows only its check box, with no text.
        if (type == FieldType::Boolean)
            return QVariant();
        return variantAsText(m_dataSet->value(index.row(), field));
    case Qt::EditRole:
        return m_dataSet->value(index.row(), field);
    case Qt::CheckStateRole:
        if (type != FieldType::Boolean)
            return QVariant();
        return m_dataSet->value(index.row(), field).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Integer and Float values are right-aligned; other types use the view's default
        // alignment.
        if (type == FieldType::Integer || type == FieldType::Float)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

bool DataSetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only check-state changes are accepted, so text edits from a view never reach the dataset.
    if (role != Qt::CheckStateRole || !holds(index)
        || !isCheckable(index.column()))
        return false;
    // The edit stays in the fetched row; the dataset reports it back through valueEdited.
    m_dataSet->setValue(index.row(), fieldColumn(index.column()), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex &index) const
{
    if (!holds(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (isCheckable(index.column()))
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header and out-of-range sections are left to the base class.
    if (orientation == Qt::Vertical || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &column = m_columns[section];
    if (role == Qt::DisplayRole)
        return column.header.isEmpty() ? column.memberName : column.header;
    return QVariant();
}

void DataSetTableModel::fieldEdited(int row, int field)
{
    // A field shown in several columns reports each of them; a field shown in none reports
    // nothing.
    for (size_t c = 0; c < m_fieldColumns.size(); ++c) {
        if (m_fieldColumns[c] == field) {
            const QModelIndex changed = index(row, int(c));
            emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
        }
    }
}
