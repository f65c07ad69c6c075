#include "platform/db/PgConnection.h"

#include <vector>

#include <libpq-fe.h>

#include "platform/core/AppError.h"
#include "platform/db/PgParams.h"

PgConnection::~PgConnection()
{
    close();
}

PgConnection::Hold::Hold(PgConnection &connection)
    : m_connection(connection.m_self)
{
    ++connection.m_holds;
}

PgConnection::Hold::~Hold()
{
    reset();
}

PgConnection::Hold::Hold(Hold &&other) noexcept
    : m_connection(std::move(other.m_connection))
{
    other.m_connection.reset();
}

PgConnection::Hold &PgConnection::Hold::operator=(Hold &&other) noexcept
{
    if (this != &other) {
        reset();
        m_connection = std::move(other.m_connection);
        other.m_connection.reset();
    }
    return *this;
}

void PgConnection::Hold::reset()
{
    if (const std::shared_ptr<PgConnection *> connection = m_connection.lock())
        (*connection)->releaseHold();
    m_connection.reset();
}

void PgConnection::releaseHold()
{
    --m_holds;
    closeWhenUnused();
}

void PgConnection::closeWhenUnused()
{
    if (m_holds == 0 && m_conn && PQtransactionStatus(m_conn) == PQTRANS_IDLE)
        close();
}

void PgConnection::changeSetting(QString &member, const QString &value)
{
    if (member == value)
        return;
    member = value;
    close();
}

void PgConnection::setServer(const QString &server) { changeSetting(m_server, server); }
void PgConnection::setDatabase(const QString &database) { changeSetting(m_database, database); }
void PgConnection::setUserName(const QString &user) { changeSetting(m_user, user); }
void PgConnection::setPassword(const QString &password) { changeSetting(m_password, password); }
void PgConnection::setSslMode(const QString &mode) { changeSetting(m_sslMode, mode); }
void PgConnection::setSslRootCert(const QString &caFile) { changeSetting(m_sslRootCert, caFile); }

void PgConnection::setPort(int port)
{
    if (m_port == port)
        return;
    m_port = port;
    close();
}

void PgConnection::close()
{
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
}

PGconn *PgConnection::handle()
{
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
        return m_conn;
    close();

    const QByteArray host = m_server.toUtf8();
    const QByteArray port = QByteArray::number(m_port);
    const QByteArray db = m_database.toUtf8();
    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    const QByteArray sslmode = m_sslMode.toUtf8();
    const QByteArray sslrootcert = m_sslRootCert.toUtf8();

    std::vector<const char *> keys{"host", "port", "dbname", "user", "password", "client_encoding", "options"};
    std::vector<const char *> values{host.constData(), port.constData(), db.constData(), user.constData(),
                                     password.constData(), "UTF8", "-c DateStyle=ISO,YMD"};
    if (!sslmode.isEmpty()) {
        keys.push_back("sslmode");
        values.push_back(sslmode.constData());
    }
    if (!sslrootcert.isEmpty()) {
        keys.push_back("sslrootcert");
        values.push_back(sslrootcert.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    PGconn *conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw DbError(message);
    }
    PQsetClientEncoding(conn, "UTF8");
    m_conn = conn;
    return m_conn;
}

namespace
{
    QString resultError(PGconn *conn, PGresult *res)
    {
        const char *primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        if (primary && *primary)
            return QString::fromUtf8(primary);
        return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    }
}

PgResult PgConnection::execute(const PgStatement &statement, const PgParams &params)
{
    PGconn *conn = handle();
    std::vector<const char *> pointers;
    const std::vector<QByteArray> texts = params.bind(statement, pointers);
    PgResult result(PQexecParams(conn, statement.preparedSql().constData(), int(pointers.size()), nullptr,
                                 pointers.data(), nullptr, nullptr, 0));
    PGresult *res = result.get();
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const QString message = resultError(conn, res);
        result.reset();
        if (PQstatus(conn) != CONNECTION_OK)
            close();
        else
            closeWhenUnused();
        throw DbError(message);
    }
    closeWhenUnused();
    return result;
}

void PgConnection::executeCommand(const QString &sql)
{
    PgStatement statement;
    statement.setSql(sql);
    execute(statement, PgParams());
}
