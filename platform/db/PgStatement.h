#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A statement with ":name" parameters rewritten for libpq ("$1", "$2", ...). Names are matched
// without regard to case. The text is read as the server's lexer reads it, so that a colon is a
// parameter only outside string constants (standard, E'' with backslash escapes, dollar-quoted),
// quoted identifiers and comments (line comments and nested block comments); "::type" casts and
// the ":=" of named arguments stay as they are. A "$n" placeholder written in the statement is
// noted: values are bound by name, so it may not stand beside ":name" parameters (PgParams).
class PgStatement
{
public:
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    QByteArray preparedSql() const { return m_prepared; }
    // Lower-cased parameter names in order of first appearance.
    const QStringList &parameterNames() const { return m_names; }
    // The first "$n" placeholder of the statement as written (not in a constant, a quoted
    // identifier or a comment), or empty.
    QString placeholder() const { return m_placeholder; }

private:
    QString m_sql;
    QByteArray m_prepared;
    QStringList m_names;
    QString m_placeholder;
};
