#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A statement with ":name" parameters rewritten for libpq ("$1", "$2", ...). Names are matched
// without regard to case. The text is read as the server's lexer reads it, so that a colon is a
// parameter only outside string constants (standard, E'' with backslash escapes, dollar-quoted),
// quoted identifiers and comments (line comments and nested block comments); "::type" casts and
// the ":=" of named arguments stay as they are.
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
