#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

// A statement with ":name" parameters rewritten for libpq ("$1", "$2", ...). Names are matched
// without regard to case; "::type" casts, string literals, quoted names and comments are left alone.
class PgStatement
{
public:
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    QByteArray preparedSql() const { return m_prepared; }
    // Lower-cased parameter names in order of first appearance.
    const QStringList &parameterNames() const { return m_names; }

private:
    QString m_sql;
    QByteArray m_prepared;
    QStringList m_names;
};

// Parameter values by name (case-insensitive), converted to the text form the server reads.
class PgParams
{
public:
    void setValue(const QString &name, const QVariant &value);
    QVariant value(const QString &name) const;
    bool contains(const QString &name) const;
    void clear();

    // Text values for the statement's parameters in order; a missing or null value binds NULL.
    std::vector<QByteArray> bind(const PgStatement &statement, std::vector<const char *> &pointers) const;

    static QByteArray toServerText(const QVariant &value);

private:
    std::vector<std::pair<QString, QVariant>> m_values;
};
