#pragma once

#include <QStringList>

// Where the operator stands in a list, taken before the list is read again and sought in the
// rows read anew. Rows are known by key texts (one per row); rows with equal keys are told
// apart by their order.
class RowPlace
{
public:
    // No place: the list starts on its first row.
    RowPlace() = default;
    // The keys of the rows from the first one to the current one, which comes last.
    explicit RowPlace(const QStringList &keysUpToCurrent);

    bool isEmpty() const { return m_keys.isEmpty(); }

    // The row to make current among rows with these keys: the same record while it is still
    // listed; otherwise the row that now follows the nearest record before it that is still
    // listed (the first row when none is), and the last row when nothing follows. -1 for no rows.
    int rowIn(const QStringList &keys) const;

private:
    QStringList m_keys;
};
