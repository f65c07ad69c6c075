#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QByteArrayList>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include "platform/db/FilterExpression.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgField.h"
#include "platform/db/PgParams.h"
#include "platform/db/PgResult.h"
#include "platform/db/RowPlace.h"

class PgConnection;

// A query over a PgConnection that keeps its fetched rows in memory, like the data-access
// components the windows are built on: named parameters, a current row, fields by name,
// a local filter on the fetched rows, locate, master-detail, in-memory edits of fetched
// values (ticks such as "selected"), and append/post that inserts one row.
//
// Rows are read lazily from libpq's result, so opening costs no more than the fetch itself.
class PgQuery : public QObject, private FilterSource
{
    Q_OBJECT

public:
    using FilterRecordHandler = std::function<void(PgQuery *dataSet, bool &accept)>;

    explicit PgQuery(QObject *parent = nullptr);
    ~PgQuery() override;

    void setConnection(PgConnection *connection);
    PgConnection *connection() const { return m_connection; }

    void setSql(const QString &sql);
    QString sql() const { return m_statement.sql(); }

    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    const PgParams &params() const { return m_params; }

    void open();
    void close();
    // Runs the statement again with the current parameters; the filter stays. The current row
    // is the first one, unless the query keeps the operator's place (below).
    void refresh();
    // The usual way to run a query: refresh when open, otherwise open.
    void openOrRefresh();
    bool isActive() const { return m_active; }

    // A list the operator works in keeps its place when it is read again with the parameters
    // of its last reading: the record that was current stays current while it is still listed,
    // otherwise the nearest remaining row takes its place (see RowPlace). Records are known by
    // the key fields, or by all their fetched values when no key is declared. A reading with
    // other parameters is another list, and starts on its first row, as does an open.
    void setKeepsPlace(bool keeps);
    // A refresh after which a record that the re-read adds is the current one (the first such
    // row), as when the operator has just made it; where none is added, or the list does not
    // keep its place, it is a refresh().
    void refreshShowingAdded();
    bool keepsPlace() const { return m_keepsPlace; }
    void setKeyFields(const QStringList &names);
    QStringList keyFields() const { return m_keyFields; }

    // Navigation over the rows that pass the filter.
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const { return m_current; }
    void setRecNo(int row);
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // Fields.
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    const FieldDef &fieldDef(int column) const { return m_fields[size_t(column)]; }
    FieldDef &fieldDef(int column) { return m_fields[size_t(column)]; }
    // Raises when the query has no such field.
    PgField field(const QString &name);
    // The column of a field; raises when the query has no such field.
    int requireFieldIndex(const QString &name) const;
    PgField fieldByName(const QString &name) { return field(name); }
    // Flags kept across opens, set before or after opening.
    void setFieldReadOnly(const QString &name, bool readOnly);
    void setFieldRequired(const QString &name, bool required);
    // Declared (persistent) fields: these come first, in this order, whatever the order of
    // the statement's columns; opening raises when the result lacks one of them.
    void setFieldOrder(const QStringList &names);
    QStringList fieldOrder() const { return m_fieldOrder; }

    // Values of a visible row (as the grid shows them) and of the current row.
    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant &value);
    QVariant currentValue(int column) const;
    void setCurrentValue(int column, const QVariant &value);

    // Local filter on the fetched rows.
    void setFilterText(const QString &expression);
    QString filterText() const { return m_filterText; }
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }
    void setFilterCaseInsensitive(bool caseInsensitive);
    bool filterCaseInsensitive() const { return m_filterCaseInsensitive; }
    void setOnFilterRecord(FilterRecordHandler handler);

    // Moves to the first visible row whose fields equal the values; false when none does.
    bool locate(const QStringList &fields, const QVariantList &values, bool caseInsensitive = false);

    // Master-detail: whenever the master's current row changes, this query's parameters
    // take the master's field values and the query runs again (closes with the master).
    void setMasterSource(PgQuery *master, const QStringList &masterFields, const QStringList &detailParams = {});

    // Append and post: a new row whose set fields are inserted into the source table (the table
    // of the first set field that has one), each under its column's name in that table. Fields
    // computed by the statement or read from another table of it are not inserted.
    void append();
    void post();
    void cancel();
    bool isInserting() const { return m_inserting; }

signals:
    // The rows are about to change as a whole, and have changed (opened, closed, refreshed,
    // filtered, a row posted). After rowsReset, currentRowChanged always follows.
    void rowsAboutToReset();
    void rowsReset();
    // The current row moved (-1: no current row).
    void currentRowChanged(int row);
    void valueEdited(int row, int column);

private:
    // What the local filter reads.
    int filterFieldIndex(const QString &name) const override { return fieldIndex(name); }
    FieldType filterFieldType(int column) const override { return fieldDef(column).type; }
    QVariant filterValue(int rawRow, int column) const override { return rawValue(rawRow, column); }
    bool filterServerText(int rawRow, int column, const char *&data, int &length, bool &isNull) const override
    {
        return serverText(rawRow, column, data, length, isNull);
    }

    int rawRowCount() const;
    int rawRow(int visibleRow) const;
    QVariant rawValue(int rawRow, int column) const;
    // A fetched value as the server sent it (UTF-8 text), when nothing was edited or appended
    // in its place: lets a filter test a row without building a value. False otherwise.
    bool serverText(int rawRow, int column, const char *&data, int &length, bool &isNull) const;
    void fetch();
    void orderFields(std::vector<FieldDef> &fields) const;
    template<typename Change>
    void resetRows(Change change, const RowPlace &place = RowPlace());
    void settleRows(const RowPlace &place);
    QByteArrayList boundParams() const;
    std::vector<int> placeColumns(bool required) const;
    QByteArray placeKey(int row, const std::vector<int> &columns) const;
    // With `withListed`, the keys of every listed row go with it, so that a row the re-read
    // adds can be told.
    RowPlace currentPlace(bool withListed = false) const;
    // Opens a closed query; reads an open one again and settles on `place`.
    void refreshTo(const RowPlace &place);
    void applyFilter();
    bool acceptRow(int rawRow);
    void hideVisibleRow(int row);
    void moveTo(int row);
    void dropRows();
    void syncFromMaster();
    // The name of a source table and of its columns by number, quoted for a statement, as the
    // server's catalogue has them.
    QString sourceTable(unsigned tableOid, QHash<int, QString> &columns);

    PgConnection *m_connection = nullptr;
    // An open query keeps its connection open.
    PgConnection::Hold m_hold;
    PgStatement m_statement;
    PgParams m_params;
    bool m_active = false;
    QByteArrayList m_fetchedParams;  // the parameters of the last reading, as bound
    bool m_keepsPlace = false;
    QStringList m_keyFields;

    PgResult m_result;
    int m_resultRows = 0;
    std::vector<FieldDef> m_fields;
    QStringList m_fieldOrder;
    QHash<QString, int> m_fieldIndex;  // lower-case name -> column
    QHash<QString, std::pair<int, int>> m_flagOverrides;  // name -> (readOnly, required), -1 unset
    QHash<qint64, QVariant> m_edits;  // rawRow * columns + column
    std::vector<std::vector<QVariant>> m_appended;

    bool m_filterActive = false;  // rows are restricted to m_visible
    std::vector<int> m_visible;
    QString m_filterText;
    std::unique_ptr<FilterExpression> m_filter;
    bool m_filtered = false;
    bool m_filterCaseInsensitive = false;
    FilterRecordHandler m_onFilterRecord;
    int m_evalRow = -1;  // raw row being tested by the filter

    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;

    bool m_inserting = false;
    std::vector<QVariant> m_pending;

    PgQuery *m_master = nullptr;
    QStringList m_masterFields;
    QStringList m_detailParams;
    QMetaObject::Connection m_masterCurrent;
};
