#pragma once

#include <functional>

#include <QByteArrayList>

// Where the operator stands in a list, taken before the list is read again and sought in the
// rows read anew. Rows are known by key texts; rows with equal keys are told apart by their
// order among the equal ones.
class RowPlace
{
public:
    // No place: the list starts on its first row.
    RowPlace() = default;
    // The keys of the rows from the first one to the current one, which comes last.
    explicit RowPlace(QByteArrayList keysUpToCurrent);

    // Makes a row that the new reading adds the place: the first row whose key was not listed
    // before (`listedBefore`: the keys of every row of the earlier reading; equal keys count
    // one row each). Where nothing was added, the place is sought as without it.
    void preferAdded(QByteArrayList listedBefore);

    bool isEmpty() const { return m_keys.isEmpty() && !m_preferAdded; }

    // The row to make current among `rows` rows whose keys `keyOf` gives: the same record
    // while it is still listed; otherwise the row that now follows the nearest record before
    // it that is still listed (the first row when none is), and the last row when nothing
    // follows. -1 for no rows. Stops reading keys once the record is found.
    int rowIn(int rows, const std::function<QByteArray(int row)> &keyOf) const;

private:
    // The row after the nearest earlier record that is listed, when the record itself is not.
    int nearestAfter(const QByteArrayList &listed) const;
    // The first listed row that was not listed before; -1 when there is none.
    int firstAdded(const QByteArrayList &listed) const;

    QByteArrayList m_keys;
    QByteArrayList m_listedBefore;
    bool m_preferAdded = false;
};
