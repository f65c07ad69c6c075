#include "platform/db/RowPlace.h"

#include <algorithm>

#include <QHash>

namespace
{
    // Equal keys get their place among the equal ones, so that the second of two equal rows is
    // found as the second again.
    QStringList numbered(const QStringList &keys)
    {
        QHash<QString, int> seen;
        QStringList result;
        result.reserve(keys.size());
        for (const QString &key : keys) {
            const int n = seen[key]++;
            result << (n == 0 ? key : key + QChar(0x1e) + QString::number(n));
        }
        return result;
    }
}

RowPlace::RowPlace(const QStringList &keysUpToCurrent)
    : m_keys(numbered(keysUpToCurrent))
{
}

int RowPlace::rowIn(const QStringList &keys) const
{
    if (keys.isEmpty())
        return -1;
    if (m_keys.isEmpty())
        return 0;
    QHash<QString, int> rows;
    const QStringList listed = numbered(keys);
    for (int row = 0; row < listed.size(); ++row)
        rows.insert(listed[row], row);
    const int current = int(m_keys.size()) - 1;
    const auto same = rows.constFind(m_keys[current]);
    if (same != rows.constEnd())
        return *same;
    for (int before = current - 1; before >= 0; --before) {
        const auto kept = rows.constFind(m_keys[before]);
        if (kept != rows.constEnd())
            return std::min(*kept + 1, int(keys.size()) - 1);
    }
    return 0;
}
