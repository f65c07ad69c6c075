#include "platform/db/RowPlace.h"

#include <algorithm>
#include <vector>

#include <QHash>

RowPlace::RowPlace(QByteArrayList keysUpToCurrent)
    : m_keys(std::move(keysUpToCurrent))
{
}

void RowPlace::preferAdded(QByteArrayList listedBefore)
{
    m_listedBefore = std::move(listedBefore);
    m_preferAdded = true;
}

int RowPlace::rowIn(int rows, const std::function<QByteArray(int row)> &keyOf) const
{
    if (rows <= 0)
        return -1;
    if (isEmpty())
        return 0;
    QByteArrayList listed;
    listed.reserve(rows);
    if (m_preferAdded) {
        for (int row = 0; row < rows; ++row)
            listed << keyOf(row);
        const int added = firstAdded(listed);
        if (added >= 0 || m_keys.isEmpty())
            return std::max(added, 0);
    }
    // The record itself: the n-th row with its key is the n-th one again. Usually found near
    // where it was, so the rows after it are not read.
    const int current = int(m_keys.size()) - 1;
    const QByteArray &mine = m_keys[current];
    const int equalBefore = int(std::count(m_keys.cbegin(), m_keys.cbegin() + current, mine));
    int equalMet = 0;
    for (int row = 0; row < rows; ++row) {
        if (row == listed.size())
            listed << keyOf(row);
        if (listed[row] == mine && equalMet++ == equalBefore)
            return row;
    }
    return nearestAfter(listed);
}

int RowPlace::firstAdded(const QByteArrayList &listed) const
{
    QHash<QByteArray, int> before;
    for (const QByteArray &key : m_listedBefore)
        ++before[key];
    for (int row = 0; row < listed.size(); ++row) {
        const auto it = before.find(listed[row]);
        if (it == before.end() || *it == 0)
            return row;
        --*it;
    }
    return -1;
}

int RowPlace::nearestAfter(const QByteArrayList &listed) const
{
    // The rows before the current one, each key to its first row and each row to the next
    // row with the same key, so that equal keys are matched in their order.
    const int current = int(m_keys.size()) - 1;
    QHash<QByteArray, int> unmatched;
    std::vector<int> nextEqual(size_t(current), -1);
    for (int i = current - 1; i >= 0; --i) {
        const auto it = unmatched.find(m_keys[i]);
        if (it == unmatched.end()) {
            unmatched.insert(m_keys[i], i);
        } else {
            nextEqual[size_t(i)] = *it;
            *it = i;
        }
    }
    int nearest = -1;  // the latest earlier row still listed, and its row now
    int nearestRow = -1;
    for (int row = 0; row < listed.size(); ++row) {
        const auto it = unmatched.find(listed[row]);
        if (it == unmatched.end() || *it < 0)
            continue;
        const int i = *it;
        *it = nextEqual[size_t(i)];
        if (i > nearest) {
            nearest = i;
            nearestRow = row;
        }
    }
    return nearest < 0 ? 0 : std::min(nearestRow + 1, int(listed.size()) - 1);
}
