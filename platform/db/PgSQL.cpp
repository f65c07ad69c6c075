/*
 * Runs statements on a connection: PgSQL returns the changed-row count, PgStoredProc keeps the
 * first result row's columns as lower-cased out values, and PgOutParam converts one such value on
 * request.
 */
#include "platform/db/PgSQL.h"

#include <libpq-fe.h>

#include "platform/core/AppError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgField.h"

namespace
{
    // Throws DbError naming the statement when no connection was set.
    PgResult run(PgConnection *connection, const PgStatement &statement, const PgParams &params)
    {
        if (!connection)
            throw DbError(QStringLiteral("No connection for statement: %1").arg(statement.sql()));
        return connection->execute(statement, params);
    }
}

int PgSQL::execute()
{
    const PgResult res = run(m_connection, m_statement, m_params);
    // PQcmdTuples gives the count as text, empty for commands without one, which converts to 0.
    return QByteArray(PQcmdTuples(res.get())).toInt();
}

PgOutParam::PgOutParam(QString name, QVariant value)
    : m_name(std::move(name))
    , m_value(std::move(value))
{
}

QString PgOutParam::asString() const
{
    return variantAsText(m_value);
}

double PgOutParam::asFloat() const
{
    // Fails on null rather than yielding zero.
    if (m_value.isNull())
        throw DbError(QStringLiteral("Parameter '%1': Could not convert variant of type (Null) into type (Double)").arg(m_name));
    bool ok = false;
    const double d = m_value.typeId() == QMetaType::QString ? textAsFloat(m_value.toString(), &ok) : m_value.toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("Parameter '%1': '%2' is not a valid floating point value").arg(m_name, m_value.toString()));
    return d;
}

void PgStoredProc::execute()
{
    const PgResult res = run(m_connection, m_statement, m_params);
    // Cleared first so values from an earlier execution never linger; a rowless result leaves only
    // the inputs.
    m_out.clear();
    if (PQntuples(res.get()) == 0)
        return;
    for (int c = 0; c < PQnfields(res.get()); ++c) {
        // Lower-cased so param finds it without regard to case.
        const QString name = QString::fromUtf8(PQfname(res.get(), c)).toLower();
        const unsigned oid = PQftype(res.get(), c);
        if (PQgetisnull(res.get(), 0, c))
            m_out.insert(name, QVariant());
        else
            m_out.insert(name, decodeServerValue(fieldTypeFromOid(oid), oid, PQgetvalue(res.get(), 0, c), PQgetlength(res.get(), 0, c)));
    }
}

PgOutParam PgStoredProc::param(const QString &name) const
{
    const QString key = name.toLower();
    const auto it = m_out.constFind(key);
    if (it != m_out.constEnd())
        return PgOutParam(name, *it);
    // No such column: falls back to the input value set under that name.
    return PgOutParam(name, m_params.value(name));
}
