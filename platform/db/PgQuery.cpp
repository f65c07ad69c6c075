/*
 * Runs a statement through its PgConnection and serves the result as an in-memory dataset, reading
 * values lazily from the libpq result. Edits of fetched values live in m_edits, keyed by raw row
 * and column, and appended rows live in m_appended after the fetched rows. A filter maps visible
 * rows to raw rows through m_visible, and navigation, value() and locate() work on visible rows.
 * Each change to the whole row set goes through resetRows(): it emits rowsAboutToReset, makes the
 * change, then settles the current row, either on the first row or on a RowPlace built from
 * per-row keys. Master-detail follows the master's currentRowChanged, and post() builds an insert
 * into the source table named by the server's catalogue.
 */
#include "platform/db/PgQuery.h"

#include <libpq-fe.h>

#include "platform/core/AppError.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/PgConnection.h"

PgQuery::PgQuery(QObject *parent)
    : QObject(parent)
{
}

PgQuery::~PgQuery() = default;

// While the query is open, the hold moves to the new connection, so that connection stays open and
// the old one is released. A null connection leaves an empty hold.
void PgQuery::setConnection(PgConnection *connection)
{
    if (connection == m_connection)
        return;
    m_connection = connection;
    if (m_active)
        m_hold = connection ? PgConnection::Hold(*connection) : PgConnection::Hold();
}

// An open query is closed first, so its rows and fields never outlive the statement that produced
// them.
void PgQuery::setSql(const QString &sql)
{
    if (m_active)
        close();
    m_statement.setSql(sql);
}

// The query does not run again here. Because currentPlace() compares the bound parameters with
// m_fetchedParams, a changed value makes the next refresh start on the first row.
void PgQuery::setParam(const QString &name, const QVariant &value)
{
    m_params.setValue(name, value);
}

QVariant PgQuery::param(const QString &name) const
{
    return m_params.value(name);
}

// Everything that can fail (binding, executing, ordering the fields) happens before any member
// changes, so a failing fetch leaves the previous rows, fields and edits as they were.
void PgQuery::fetch()
{
    if (!m_connection)
        throw DbError(QStringLiteral("%1: no connection").arg(objectName()));
    // Recorded for currentPlace(). bind() raises here, before the server is asked, for a statement
    // that mixes ":name" and a placeholder.
    QByteArrayList bound = boundParams();
    PgResult result = m_connection->execute(m_statement, m_params);
    PGresult *res = result.get();
    std::vector<FieldDef> fields;
    const int columns = PQnfields(res);
    fields.reserve(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        FieldDef def;
        def.name = QString::fromUtf8(PQfname(res, c));
        def.typeOid = PQftype(res, c);
        def.type = fieldTypeFromOid(def.typeOid);
        def.tableOid = PQftable(res, c);
        def.tableColumn = PQftablecol(res, c);
        def.resultColumn = c;
        // Flags set on a column in the previous result carry over to the column with exactly the
        // same name.
        for (const FieldDef &old : m_fields) {
            if (old.name == def.name) {
                def.readOnly = old.readOnly;
                def.required = old.required;
                break;
            }
        }
        // Explicit overrides win over carried flags; a -1 half of the pair leaves that flag as
        // carried.
        const auto override = m_flagOverrides.constFind(def.name.toLower());
        if (override != m_flagOverrides.constEnd()) {
            if (override->first >= 0)
                def.readOnly = override->first;
            if (override->second >= 0)
                def.required = override->second;
        }
        fields.push_back(def);
    }
    orderFields(fields);  // raises before anything of the previous state is dropped

    m_result = std::move(result);
    m_resultRows = PQntuples(res);
    m_fetchedParams = std::move(bound);
    // Edits are keyed by raw row numbers of the old result, so they cannot apply to the new one;
    // appended rows go as well.
    m_edits.clear();
    m_appended.clear();
    m_inserting = false;
    m_fields = std::move(fields);
    m_fieldIndex.clear();
    for (size_t c = 0; c < m_fields.size(); ++c)
        m_fieldIndex.insert(m_fields[c].name.toLower(), int(c));
    // The expression is read again against the new columns (their positions may differ).
    m_filter.reset();
}

// Declared names come first, then the rest in result order, matched case-insensitively. Example:
// order ("ID", "name") over result columns name, id, note gives id, name, note. The taken flags
// let a name declared twice match a second column of that name, and raise when there is none.
void PgQuery::orderFields(std::vector<FieldDef> &fields) const
{
    if (m_fieldOrder.isEmpty())
        return;
    std::vector<FieldDef> ordered;
    ordered.reserve(fields.size());
    std::vector<bool> taken(fields.size(), false);
    for (const QString &name : m_fieldOrder) {
        size_t c = 0;
        while (c < fields.size() && (taken[c] || fields[c].name.compare(name, Qt::CaseInsensitive) != 0))
            ++c;
        if (c == fields.size())
            throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
        taken[c] = true;
        ordered.push_back(fields[c]);
    }
    for (size_t c = 0; c < fields.size(); ++c)
        if (!taken[c])
            ordered.push_back(fields[c]);
    fields = std::move(ordered);
}

// settleRows runs even when the change raises, so every rowsAboutToReset is followed by rowsReset
// and currentRowChanged, and the current row fits whatever state is left.
template<typename Change>
void PgQuery::resetRows(Change change, const RowPlace &place)
{
    emit rowsAboutToReset();
    try {
        change();
    } catch (...) {
        settleRows(place);
        throw;
    }
    settleRows(place);
}

// Without a place, or when a key field is missing from the new columns (placeColumns(false) then
// returns none), the current row is the first row, or -1 when there are no rows.
void PgQuery::settleRows(const RowPlace &place)
{
    const int count = recordCount();
    m_current = count == 0 ? -1 : 0;
    if (count > 0 && !place.isEmpty()) {
        const std::vector<int> columns = placeColumns(false);
        if (!columns.empty())
            m_current = place.rowIn(count, [this, &columns](int row) { return placeKey(row, columns); });
    }
    // bof holds on the first row or with no rows; eof only when there are no rows.
    m_bof = m_current <= 0;
    m_eof = m_current < 0;
    emit rowsReset();
    emit currentRowChanged(m_current);
}

void PgQuery::setKeepsPlace(bool keeps)
{
    m_keepsPlace = keeps;
}

void PgQuery::setKeyFields(const QStringList &names)
{
    m_keyFields = names;
}

// Each bound text gets a "=" prefix, so a null ("null") differs from the text "null" ("=null").
// The list is compared with m_fetchedParams to tell whether a reading repeats the last one.
QByteArrayList PgQuery::boundParams() const
{
    std::vector<const char *> pointers;
    const std::vector<QByteArray> texts = m_params.bind(m_statement, pointers);
    QByteArrayList bound;
    for (size_t i = 0; i < texts.size(); ++i)
        bound << (pointers[i] ? QByteArrayLiteral("=") + texts[i] : QByteArrayLiteral("null"));
    return bound;
}

// With required, a missing key field raises; otherwise the result is empty, and callers take that
// to mean no place can be kept. With no key fields declared, every column is part of the key.
std::vector<int> PgQuery::placeColumns(bool required) const
{
    std::vector<int> columns;
    for (const QString &name : m_keyFields) {
        const int column = required ? requireFieldIndex(name) : fieldIndex(name);
        if (column < 0)
            return {};
        columns.push_back(column);
    }
    if (m_keyFields.isEmpty())
        for (int c = 0; c < fieldCount(); ++c)
            columns.push_back(c);
    return columns;
}

// Each value is tagged: 'n' for null, or 'v', the length's four bytes, then the bytes. Example:
// the values "a","bc" and "ab","c" give different keys because each length comes before its bytes.
QByteArray PgQuery::placeKey(int row, const std::vector<int> &columns) const
{
    // The values as fetched, in the server's text, whatever was edited in their place: cheap
    // to read, and the same text in every reading. Each value goes with its length, and a
    // null differs from every text.
    const int raw = rawRow(row);
    QByteArray key;
    key.reserve(64);
    const auto add = [&key](const char *data, qint32 length) {
        key.append('v').append(reinterpret_cast<const char *>(&length), sizeof length).append(data, length);
    };
    for (const int column : columns) {
        if (raw < m_resultRows) {
            const int resultColumn = m_fields[size_t(column)].resultColumn;
            if (PQgetisnull(m_result.get(), raw, resultColumn))
                key.append('n');
            else
                add(PQgetvalue(m_result.get(), raw, resultColumn), PQgetlength(m_result.get(), raw, resultColumn));
        } else {
            const QVariant &value = m_appended[size_t(raw - m_resultRows)][size_t(column)];
            if (value.isNull()) {
                key.append('n');
                continue;
            }
            const QByteArray text = PgParams::toServerText(value);
            add(text.constData(), qint32(text.size()));
        }
    }
    return key;
}

// No place is kept when the list does not keep its place, is closed, was read with other
// parameters, or has no current row (unless withListed). Only the keys of rows up to the current
// one are built, unless every listed row is wanted.
RowPlace PgQuery::currentPlace(bool withListed) const
{
    if (!m_keepsPlace || !m_active || boundParams() != m_fetchedParams || (m_current < 0 && !withListed))
        return RowPlace();
    const std::vector<int> columns = placeColumns(true);
    const int count = withListed ? recordCount() : m_current + 1;
    QByteArrayList keys;
    keys.reserve(count);
    for (int row = 0; row < count; ++row)
        keys << placeKey(row, columns);
    // With no current row and withListed, this list is empty and only the listed keys go to
    // preferAdded.
    RowPlace place(keys.mid(0, m_current + 1));
    if (withListed)
        place.preferAdded(std::move(keys));
    return place;
}

// The hold is taken before fetching so the connection stays open for the whole reading, and it is
// released when the fetch fails, leaving the query closed with no rows.
void PgQuery::open()
{
    if (m_active)
        return;
    resetRows([this] {
        if (m_connection)
            m_hold = PgConnection::Hold(*m_connection);
        try {
            fetch();
        } catch (...) {
            m_hold.reset();
            throw;
        }
        // Set before applyFilter, which does nothing for an inactive query.
        m_active = true;
        try {
            applyFilter();
        } catch (...) {
            // A filter that cannot be read leaves the query closed.
            dropRows();
            throw;
        }
    });
}

// The fields, field index, parameters and filter settings stay, so a closed query still answers
// fieldIndex and keeps its flags for the next open.
void PgQuery::dropRows()
{
    m_active = false;
    m_hold.reset();
    m_result.reset();
    m_resultRows = 0;
    m_edits.clear();
    m_appended.clear();
    m_visible.clear();
    m_filterActive = false;
    m_inserting = false;
}

void PgQuery::close()
{
    // Also runs when a result remains on an inactive query, so that result is released.
    if (!m_active && !m_result)
        return;
    resetRows([this] { dropRows(); });
}

void PgQuery::refresh()
{
    // Taken before the rows go; a list that does not keep its place gets none.
    refreshTo(currentPlace());
}

void PgQuery::refreshShowingAdded()
{
    refreshTo(currentPlace(true));
}

void PgQuery::refreshTo(const RowPlace &place)
{
    // A closed query opens instead, and the place is dropped: an open always starts on the first
    // row.
    if (!m_active) {
        open();
        return;
    }
    resetRows(
        [this] {
            fetch();
            applyFilter();
        },
        place);
}

void PgQuery::openOrRefresh()
{
    if (m_active)
        refresh();
    else
        open();
}

int PgQuery::rawRowCount() const
{
    return m_resultRows + int(m_appended.size());
}

int PgQuery::recordCount() const
{
    if (!m_active)
        return 0;
    return m_filterActive ? int(m_visible.size()) : rawRowCount();
}

int PgQuery::rawRow(int visibleRow) const
{
    return m_filterActive ? m_visible[size_t(visibleRow)] : visibleRow;
}

// While a filter-record handler runs, m_evalRow replaces the row asked for, so every read goes to
// the row under test. Edits win over fetched text. The edit key is raw × field count + column;
// with 3 fields, row 2, column 1 gives 7.
QVariant PgQuery::rawValue(int raw, int column) const
{
    if (m_evalRow >= 0)
        raw = m_evalRow;
    if (!m_edits.isEmpty()) {
        const auto it = m_edits.constFind(qint64(raw) * m_fields.size() + column);
        if (it != m_edits.constEnd())
            return *it;
    }
    // Appended rows hold their values directly; setValue writes into them and never into m_edits.
    if (raw >= m_resultRows)
        return m_appended[size_t(raw - m_resultRows)][size_t(column)];
    PGresult *res = m_result.get();
    const FieldDef &def = m_fields[size_t(column)];
    if (PQgetisnull(res, raw, def.resultColumn))
        return QVariant();
    return decodeServerValue(def.type, def.typeOid, PQgetvalue(res, raw, def.resultColumn), PQgetlength(res, raw, def.resultColumn));
}

// Returns false for appended rows and edited values, so the filter falls back to rawValue for
// them.
bool PgQuery::serverText(int raw, int column, const char *&data, int &length, bool &isNull) const
{
    if (m_evalRow >= 0)
        raw = m_evalRow;
    if (raw >= m_resultRows || (!m_edits.isEmpty() && m_edits.contains(qint64(raw) * m_fields.size() + column)))
        return false;
    PGresult *res = m_result.get();
    const FieldDef &def = m_fields[size_t(column)];
    length = PQgetlength(res, raw, def.resultColumn);
    // Only an empty value can be a null.
    isNull = length == 0 && PQgetisnull(res, raw, def.resultColumn);
    data = PQgetvalue(res, raw, def.resultColumn);
    // Trailing blanks of a fixed-length char value are dropped, as decodeServerValue drops them.
    length = unpaddedLength(def.typeOid, data, length);
    return true;
}

// The row is clamped into range and the edge flag is set. Example: with 5 rows, row 7 sets eof and
// moves to row 4. The signal is emitted only when the row actually changes.
void PgQuery::moveTo(int row)
{
    const int count = recordCount();
    m_bof = m_eof = false;
    if (count == 0) {
        m_current = -1;
        m_bof = m_eof = true;
    } else if (row >= count) {
        m_eof = true;
        row = count - 1;
    } else if (row < 0) {
        m_bof = true;
        row = 0;
    }
    const int target = count == 0 ? -1 : row;
    if (target != m_current) {
        m_current = target;
        emit currentRowChanged(m_current);
    }
}

void PgQuery::setRecNo(int row) { moveTo(row); }
void PgQuery::first() { moveTo(0); }
void PgQuery::last() { moveTo(recordCount() - 1); }

// On the last row, eof is set without moving and without a signal; prior() does the same at the
// first row for bof.
void PgQuery::next()
{
    if (m_current + 1 >= recordCount())
        m_eof = true;
    else
        moveTo(m_current + 1);
}

void PgQuery::prior()
{
    if (m_current <= 0)
        m_bof = true;
    else
        moveTo(m_current - 1);
}

int PgQuery::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.toLower(), -1);
}

int PgQuery::requireFieldIndex(const QString &name) const
{
    const int column = fieldIndex(name);
    if (column < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return column;
}

PgField PgQuery::field(const QString &name)
{
    return PgField(this, requireFieldIndex(name));
}

// Stored as an override, so the next fetch applies it again; the other half of a new pair stays -1
// (unset). An open query's column takes the flag at once.
void PgQuery::setFieldReadOnly(const QString &name, bool readOnly)
{
    auto it = m_flagOverrides.find(name.toLower());
    if (it == m_flagOverrides.end())
        it = m_flagOverrides.insert(name.toLower(), {-1, -1});
    it->first = readOnly;
    const int column = fieldIndex(name);
    if (column >= 0)
        m_fields[size_t(column)].readOnly = readOnly;
}

void PgQuery::setFieldOrder(const QStringList &names)
{
    m_fieldOrder = names;
}

void PgQuery::setFieldRequired(const QString &name, bool required)
{
    auto it = m_flagOverrides.find(name.toLower());
    if (it == m_flagOverrides.end())
        it = m_flagOverrides.insert(name.toLower(), {-1, -1});
    it->second = required;
    const int column = fieldIndex(name);
    if (column >= 0)
        m_fields[size_t(column)].required = required;
}

QVariant PgQuery::value(int row, int column) const
{
    return rawValue(rawRow(row), column);
}

// The row is a visible row. The signal goes out while the row is still visible, before any hiding.
void PgQuery::setValue(int row, int column, const QVariant &value)
{
    const int raw = rawRow(row);
    if (raw >= m_resultRows)
        m_appended[size_t(raw - m_resultRows)][size_t(column)] = value;
    else
        m_edits.insert(qint64(raw) * m_fields.size() + column, value);
    emit valueEdited(row, column);
    // A row edited so that it no longer passes the filter leaves the visible rows at once, as
    // after a post; the current position stays, now on the row that followed it.
    if (m_filterActive && !acceptRow(raw))
        hideVisibleRow(row);
}

// Example: with 4 visible rows and current row 3, hiding row 1 makes the current row 2 (the same
// record). Hiding row 3 instead clamps the current row to 2. Emptying the list gives -1 with bof
// and eof set.
void PgQuery::hideVisibleRow(int row)
{
    emit rowsAboutToReset();
    m_visible.erase(m_visible.begin() + row);
    if (row < m_current)
        --m_current;  // the current row stays the same row
    m_current = std::min(m_current, recordCount() - 1);
    m_bof = m_eof = m_current < 0;
    emit rowsReset();
    emit currentRowChanged(m_current);
}

// While appending, the pending row is the current row; during a filter test, the row under test
// is.
QVariant PgQuery::currentValue(int column) const
{
    if (m_inserting)
        return m_pending[size_t(column)];
    if (m_evalRow >= 0)
        return rawValue(m_evalRow, column);
    if (!m_active || m_current < 0)
        return QVariant();
    return value(m_current, column);
}

void PgQuery::setCurrentValue(int column, const QVariant &value)
{
    if (m_inserting) {
        m_pending[size_t(column)] = value;
        return;
    }
    if (!m_active || m_current < 0)
        throw DbError(QStringLiteral("%1: no current record").arg(objectName()));
    setValue(m_current, column, value);
}

// The expression is parsed only when the query is open, because parsing reads the columns; a
// closed query parses it at open through applyFilter. Parsing comes before storing, so an
// expression that cannot be read raises and keeps the old text and filter.
void PgQuery::setFilterText(const QString &expression)
{
    if (expression == m_filterText)
        return;
    std::unique_ptr<FilterExpression> parsed;
    if (!expression.trimmed().isEmpty() && m_active)
        parsed = FilterExpression::parse(expression, *this);
    m_filterText = expression;
    m_filter = std::move(parsed);
    if (m_filtered && m_active)
        resetRows([this] { applyFilter(); });
}

void PgQuery::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    m_filtered = filtered;
    if (m_active)
        resetRows([this] { applyFilter(); });
}

void PgQuery::setFilterCaseInsensitive(bool caseInsensitive)
{
    if (caseInsensitive == m_filterCaseInsensitive)
        return;
    m_filterCaseInsensitive = caseInsensitive;
    // A filter-record handler may set the option while the rows are being tested.
    if (m_active && m_filtered && m_evalRow < 0)
        resetRows([this] { applyFilter(); });
}

void PgQuery::setOnFilterRecord(FilterRecordHandler handler)
{
    m_onFilterRecord = std::move(handler);
}

// The handler runs first; when it rejects the row, the expression is not tested. m_evalRow is
// reset even when the handler raises.
bool PgQuery::acceptRow(int raw)
{
    bool accept = true;
    if (m_onFilterRecord) {
        m_evalRow = raw;
        try {
            m_onFilterRecord(this, accept);
        } catch (...) {
            m_evalRow = -1;
            throw;
        }
        m_evalRow = -1;
    }
    return accept && (!m_filter || m_filter->matches(*this, raw, m_filterCaseInsensitive));
}

void PgQuery::applyFilter()
{
    m_visible.clear();
    m_filterActive = false;
    const bool hasText = !m_filterText.trimmed().isEmpty();
    if (!m_active || !m_filtered || (!hasText && !m_onFilterRecord))
        return;
    // On a failure (an expression that cannot be read, a handler that raises) every row stays visible.
    if (!m_filter && hasText)
        m_filter = FilterExpression::parse(m_filterText, *this);
    const int total = rawRowCount();
    std::vector<int> visible;
    visible.reserve(size_t(total));
    for (int raw = 0; raw < total; ++raw)
        if (acceptRow(raw))
            visible.push_back(raw);
    m_visible = std::move(visible);
    m_filterActive = true;
}

// Mismatched list sizes give false, and an unknown field raises. A null matches only a null. When
// either side is a string, the row's value is compared in its text form, so an integer 12 matches
// "12"; otherwise QVariant equality decides. Only visible rows are searched.
bool PgQuery::locate(const QStringList &fields, const QVariantList &values, bool caseInsensitive)
{
    if (!m_active || fields.size() != values.size())
        return false;
    std::vector<int> columns;
    for (const QString &name : fields)
        columns.push_back(requireFieldIndex(name));
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int count = recordCount();
    for (int row = 0; row < count; ++row) {
        bool all = true;
        for (size_t i = 0; i < columns.size() && all; ++i) {
            const QVariant have = value(row, columns[i]);
            const QVariant want = values[qsizetype(i)];
            if (have.isNull() || want.isNull())
                all = have.isNull() && want.isNull();
            else if (have.typeId() == QMetaType::QString || want.typeId() == QMetaType::QString)
                all = QString::compare(variantAsText(have), want.toString(), cs) == 0;
            else
                all = have == want;
        }
        if (all) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

// Any previous master's signal is disconnected. Without detailParams, the parameters take the
// master's field names.
void PgQuery::setMasterSource(PgQuery *master, const QStringList &masterFields, const QStringList &detailParams)
{
    disconnect(m_masterCurrent);
    m_master = master;
    m_masterFields = masterFields;
    m_detailParams = detailParams.isEmpty() ? masterFields : detailParams;
    if (!master)
        return;
    // Every change of the master's rows ends with currentRowChanged, so this one signal
    // covers scrolling, refreshing, filtering and closing.
    m_masterCurrent = connect(master, &PgQuery::currentRowChanged, this, [this] { syncFromMaster(); });
    if (master->isActive())
        syncFromMaster();
}

// An empty master gives null parameters. Nullness is compared as well as equality, so a null and a
// set value never count as the same key. A closed detail never counts as the same, so it opens.
void PgQuery::syncFromMaster()
{
    if (!m_master->isActive()) {
        close();
        return;
    }
    QVariantList values;
    bool same = m_active;
    for (qsizetype i = 0; i < m_masterFields.size(); ++i) {
        values << (m_master->isEmpty() ? QVariant() : m_master->field(m_masterFields[i]).value());
        same = same && param(m_detailParams[i]) == values.last() && param(m_detailParams[i]).isNull() == values.last().isNull();
    }
    // The master moved to a row with the same key (a filter kept the current document): the
    // detail already shows its rows.
    if (same)
        return;
    for (qsizetype i = 0; i < m_masterFields.size(); ++i)
        setParam(m_detailParams[i], values[i]);
    openOrRefresh();
}

// The pending row holds one null per field; the rows themselves do not change until post.
void PgQuery::append()
{
    if (!m_active)
        throw DbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
    m_inserting = true;
    m_pending.assign(m_fields.size(), QVariant());
}

void PgQuery::cancel()
{
    m_inserting = false;
    m_pending.clear();
}

// The oid is bound as text and cast on the server. The names come back quoted by quote_ident and
// as regclass text, so post() can place them directly in a statement. Columns are keyed by attnum,
// which is what FieldDef::tableColumn holds from PQftablecol.
QString PgQuery::sourceTable(unsigned tableOid, QHash<int, QString> &columns)
{
    PgStatement statement;
    statement.setSql(QStringLiteral("select attnum, quote_ident(attname), attrelid::regclass::text from pg_attribute "
                                    "where attrelid = :oid::oid and attnum > 0 and not attisdropped"));
    PgParams params;
    params.setValue(QStringLiteral("oid"), QString::number(tableOid));
    const PgResult res = m_connection->execute(statement, params);
    const int rows = PQntuples(res.get());
    if (rows == 0)
        throw DbError(QStringLiteral("%1: the source table no longer exists").arg(objectName()));
    columns.clear();
    for (int r = 0; r < rows; ++r)
        columns.insert(QByteArray(PQgetvalue(res.get(), r, 0)).toInt(), QString::fromUtf8(PQgetvalue(res.get(), r, 1)));
    return QString::fromUtf8(PQgetvalue(res.get(), 0, 2));
}

// Does nothing unless appending. The table is the one of the first set field that has a table;
// computed columns have oid 0 and cannot choose it.
void PgQuery::post()
{
    if (!m_inserting)
        return;
    unsigned tableOid = 0;
    for (size_t c = 0; c < m_fields.size() && !tableOid; ++c)
        if (!m_pending[c].isNull())
            tableOid = m_fields[c].tableOid;
    if (!tableOid)
        throw DbError(QStringLiteral("%1: no table to insert into").arg(objectName()));
    QHash<int, QString> tableColumns;
    const QString table = sourceTable(tableOid, tableColumns);
    QStringList columns;
    QStringList placeholders;
    PgParams params;
    // Null fields and fields of other tables are left out of the column list. Example: with fields
    // 0 and 2 set, the statement is "insert into t (a, c) values (:v0, :v2)".
    for (size_t c = 0; c < m_fields.size(); ++c) {
        const FieldDef &def = m_fields[c];
        if (def.tableOid != tableOid || m_pending[c].isNull())
            continue;
        const QString column = tableColumns.value(def.tableColumn);
        if (column.isEmpty())
            throw DbError(QStringLiteral("%1: Field '%2' has no column in table %3").arg(objectName(), def.name, table));
        // A column selected twice takes the value of its first set field.
        if (columns.contains(column))
            continue;
        const QString param = QStringLiteral("v%1").arg(c);
        columns << column;
        placeholders << QLatin1Char(':') + param;
        params.setValue(param, m_pending[c]);
    }
    PgStatement statement;
    statement.setSql(QStringLiteral("insert into %1 (%2) values (%3)")
                         .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
    // When the insert raises, the query stays in insert mode with its pending values.
    m_connection->execute(statement, params);
    // The appended row holds the values as they were set; nothing the server filled in is read
    // back.
    resetRows([this] {
        m_appended.push_back(m_pending);
        m_inserting = false;
        m_pending.clear();
        applyFilter();
    });
    // When the filter hides the new row, last() lands on another row.
    last();
}
