#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include "platform/db/PgParams.h"

class PgConnection;

// A statement that returns no rows to keep: an insert, update or delete command.
class PgSQL
{
public:
    void setConnection(PgConnection *connection) { m_connection = connection; }
    PgConnection *connection() const { return m_connection; }
    void setSql(const QString &sql) { m_statement.setSql(sql); }
    QString sql() const { return m_statement.sql(); }
    void setParam(const QString &name, const QVariant &value) { m_params.setValue(name, value); }
    QVariant param(const QString &name) const { return m_params.value(name); }

    // Runs the statement; returns the number of rows it changed.
    int execute();

private:
    PgConnection *m_connection = nullptr;
    PgStatement m_statement;
    PgParams m_params;
};

// The value of an out parameter, read like a field: a null read as a number fails.
class PgOutParam
{
public:
    PgOutParam(QString name, QVariant value);
    bool isNull() const { return m_value.isNull(); }
    QVariant value() const { return m_value; }
    QString asString() const;
    double asFloat() const;

private:
    QString m_name;
    QVariant m_value;
};

// A call of a database function: "SELECT * FROM f(:p1, :p2)"; the columns of its first
// result row become out parameters of the same names.
class PgStoredProc
{
public:
    void setConnection(PgConnection *connection) { m_connection = connection; }
    void setSql(const QString &sql) { m_statement.setSql(sql); }
    QString sql() const { return m_statement.sql(); }
    void setParam(const QString &name, const QVariant &value) { m_params.setValue(name, value); }

    void execute();
    // An input value, or an out parameter after execution (names without regard to case).
    PgOutParam param(const QString &name) const;
    PgOutParam paramByName(const QString &name) const { return param(name); }

private:
    PgConnection *m_connection = nullptr;
    PgStatement m_statement;
    PgParams m_params;
    QHash<QString, QVariant> m_out;
};
