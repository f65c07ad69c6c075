#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/PgStatement.h"

// Parameter values by name (case-insensitive), converted to the text form the server reads.
class PgParams
{
public:
    void setValue(const QString &name, const QVariant &value);
    QVariant value(const QString &name) const;
    bool contains(const QString &name) const;
    void clear();

    // Text values for the statement's parameters in order; a missing or null value binds NULL.
    // Raises DbError for a statement that holds both ":name" parameters and a "$n" placeholder.
    std::vector<QByteArray> bind(const PgStatement &statement, std::vector<const char *> &pointers) const;

    static QByteArray toServerText(const QVariant &value);

private:
    std::vector<std::pair<QString, QVariant>> m_values;
};
