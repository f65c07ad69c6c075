/*
 * Keeps a table of rows in memory, each a QVariantList with one slot per column in addColumn
 * order, plus a current-row index that is -1 when no row is current. open, close, setRecNo, append
 * and loadFromFile move that index and signal the change, while value and setValue read and write
 * the current row. Columns must be added before rows exist, because every row is built from the
 * column list at the moment it is created. saveToFile writes the columns and rows as a JSON
 * document, and loadFromFile reads the rows back against the columns already defined.
 */
#include "platform/db/MemTable.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/core/AppError.h"
#include "platform/core/OwnFile.h"
#include "platform/core/WholeFile.h"

MemTable::MemTable(QObject *parent)
    : QObject(parent)
{
}

void MemTable::addColumn(const QString &name, QMetaType::Type type, int size)
{
    m_columns.push_back({name, type, size});
}

// The name match ignores case, and the first matching column wins, so "Name" and "name" added
// twice resolve to the earlier one.
int MemTable::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int MemTable::requireColumn(const QString &column) const
{
    const int index = columnIndex(column);
    // The message names the table by its objectName, so tables without one give an empty prefix.
    if (index < 0)
        throw AppError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), column));
    return index;
}

void MemTable::open()
{
    // Opening an open table keeps its current row instead of moving back to the first.
    if (m_active)
        return;
    m_active = true;
    m_current = m_rows.empty() ? -1 : 0;
    emit rowsReset();
}

void MemTable::close()
{
    m_active = false;
    // Only the rows go; the columns stay, so the table can be opened or loaded again with the same
    // layout.
    m_rows.clear();
    m_current = -1;
    emit rowsReset();
}

void MemTable::setRecNo(int row)
{
    // The index is clamped into the rows: with 3 rows, 7 becomes 2 and -4 becomes 0, and with no
    // rows it stays -1.
    const int target = m_rows.empty() ? -1 : std::clamp(row, 0, int(m_rows.size()) - 1);
    // The signal fires only when the row really changes.
    if (target != m_current) {
        m_current = target;
        emit currentRowChanged(m_current);
    }
}

QVariant MemTable::value(const QString &column) const
{
    const int index = requireColumn(column);
    // With no current row every known column reads as null, but an unknown name still raises
    // first.
    if (m_current < 0)
        return QVariant();
    return m_rows[size_t(m_current)][index];
}

void MemTable::setValue(const QString &column, const QVariant &value)
{
    const int index = requireColumn(column);
    if (m_current < 0) {
        // Writing into an empty table creates its row; the bound controls keep what they show.
        if (!m_active)
            open();
        // No currentRowChanged is emitted here, unlike in append.
        m_rows.push_back(emptyRow());
        m_current = int(m_rows.size()) - 1;
    }
    QVariant v = value;
    // A sized text column keeps only its first size characters: with size 5, "abcdefgh" is stored
    // as "abcde". Nulls and other types are stored unchanged.
    if (m_columns[size_t(index)].type == QMetaType::QString && m_columns[size_t(index)].size > 0 && !v.isNull())
        v = v.toString().left(m_columns[size_t(index)].size);
    m_rows[size_t(m_current)][index] = v;
}

void MemTable::append()
{
    if (!m_active)
        open();
    m_rows.push_back(emptyRow());
    m_current = int(m_rows.size()) - 1;
    emit currentRowChanged(m_current);
}

QVariantList MemTable::emptyRow() const
{
    QVariantList row;
    for (size_t i = 0; i < m_columns.size(); ++i)
        row.append(QVariant());
    return row;
}

bool MemTable::locate(const QString &column, const QVariant &value)
{
    const int index = requireColumn(column);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        // QVariant equality decides the match, so the types must agree: for example, a number read
        // back from JSON as a double may not equal the same number stored as an int.
        if (m_rows[r][index] == value) {
            setRecNo(int(r));
            return true;
        }
    }
    return false;
}

void MemTable::saveToFile(const QString &path) const
{
    QJsonArray fields;
    for (const Column &c : m_columns)
        fields.append(QJsonObject{{QStringLiteral("name"), c.name},
                                  {QStringLiteral("type"), QString::fromLatin1(QMetaType(c.type).name())},
                                  {QStringLiteral("size"), c.size}});
    QJsonArray rows;
    for (const QVariantList &row : m_rows) {
        QJsonObject object;
        for (size_t i = 0; i < m_columns.size(); ++i)
            object.insert(m_columns[i].name, QJsonValue::fromVariant(row[qsizetype(i)]));
        rows.append(object);
    }
    const QJsonObject root{{QStringLiteral("fields"), fields}, {QStringLiteral("rows"), rows}};
    writeWholeFile(path, QJsonDocument(root).toJson());
}

void MemTable::loadFromFile(const QString &path)
{
    const OwnFileBytes file = readOwnFile(path);
    if (!file.problem.isEmpty())
        throw AppError(QStringLiteral("Cannot open file %1: %2").arg(path, file.problem));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.bytes, &error);
    // A parse failure, a root that is not an object, and a missing "rows" array all raise, and the
    // rows are cleared only after these checks pass.
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value(QStringLiteral("rows")).isArray())
        throw AppError(QStringLiteral("Invalid dataset file %1: %2").arg(path, error.errorString()));
    m_rows.clear();
    for (const QJsonValue &rowValue : doc.object().value(QStringLiteral("rows")).toArray()) {
        const QJsonObject object = rowValue.toObject();
        QVariantList row;
        // Only the "rows" array is read, against the columns already added; keys naming no column
        // are dropped, absent or null values become null, and values keep their JSON types instead
        // of taking the column's type.
        for (const Column &c : m_columns) {
            const QJsonValue v = object.value(c.name);
            row.append(v.isNull() || v.isUndefined() ? QVariant() : v.toVariant());
        }
        m_rows.push_back(row);
    }
    // The table becomes active without open(), so the current row is set here directly.
    m_active = true;
    m_current = m_rows.empty() ? -1 : 0;
    emit rowsReset();
}
