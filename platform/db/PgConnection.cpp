#include "platform/db/PgConnection.h"

#include <cerrno>
#include <climits>
#include <vector>

#include <poll.h>

#include <libpq-fe.h>

#include <QDeadlineTimer>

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
    if (m_holds == 0 && m_transaction == Transaction::None && m_conn && PQtransactionStatus(m_conn) == PQTRANS_IDLE)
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
    // The server rolls back what the session had begun; the transaction cannot go on elsewhere.
    if (m_transaction == Transaction::Open)
        m_transaction = Transaction::Lost;
}

QString PgConnection::serverDescription() const
{
    return QStringLiteral("\"%1\", port %2, database \"%3\"").arg(m_server).arg(m_port).arg(m_database);
}

PGconn *PgConnection::handle()
{
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
        return m_conn;
    close();
    if (m_transaction == Transaction::Lost)
        throw DbError(QStringLiteral("The session with the database server %1 ended during a transaction; "
                                     "nothing of the transaction was committed")
                          .arg(serverDescription()));
    m_conn = connect();
    return m_conn;
}

namespace
{
    // Drives a connection attempt started with PQconnectStartParams to its end, waiting on its
    // socket as libpq asks. False when the deadline passed first.
    bool finishConnecting(PGconn *conn, const QDeadlineTimer &deadline)
    {
        PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
        if (PQstatus(conn) == CONNECTION_BAD)
            return true;
        while (polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
            const int socket = PQsocket(conn);
            if (socket >= 0) {
                pollfd wait{socket, short(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
                const qint64 remaining = deadline.remainingTime();  // -1: no deadline
                const int ready = ::poll(&wait, 1, remaining > INT_MAX ? INT_MAX : int(remaining));
                if (ready < 0 && errno == EINTR)
                    continue;
                if (ready == 0)
                    return false;
            }
            polling = PQconnectPoll(conn);
        }
        return true;
    }
}

PGconn *PgConnection::connect() const
{
    const QByteArray host = m_server.toUtf8();
    const QByteArray port = QByteArray::number(m_port);
    const QByteArray db = m_database.toUtf8();
    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    const QByteArray sslmode = m_sslMode.toUtf8();
    const QByteArray sslrootcert = m_sslRootCert.toUtf8();

    // A reply that cannot come (the server's network is gone) is given up: the system probes a
    // session that has been silent for 5 s every 3 s and ends it once nothing, neither a
    // probe's answer nor the acknowledgement of sent data, has come back for 16 s (on Linux;
    // elsewhere after three unanswered probes). The server's system answers the probes while a
    // statement runs, so no statement is cut for its length. 16 s stays above the default
    // connect time-out, which keeps its own message for a server that does not answer.
    std::vector<const char *> keys{"host", "port", "dbname", "user", "password", "client_encoding", "options",
                                   "keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count",
                                   "tcp_user_timeout"};
    std::vector<const char *> values{host.constData(), port.constData(), db.constData(), user.constData(),
                                     password.constData(), "UTF8", "-c DateStyle=ISO,YMD",
                                     "1", "5", "3", "3", "16000"};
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

    // The attempt is driven here rather than by libpq's blocking connect, whose time-out counts
    // whole seconds and whose message does not tell a silent server from other failures.
    const QDeadlineTimer deadline = m_connectTimeout.count() > 0 ? QDeadlineTimer(m_connectTimeout)
                                                                 : QDeadlineTimer(QDeadlineTimer::Forever);
    PGconn *conn = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!conn)
        throw DbError(QStringLiteral("out of memory"));
    if (!finishConnecting(conn, deadline)) {
        PQfinish(conn);
        throw DbError(QStringLiteral("The database server %1 did not answer within %2 s")
                          .arg(serverDescription(), QString::number(double(m_connectTimeout.count()) / 1000.0)));
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw DbError(message);
    }
    PQsetClientEncoding(conn, "UTF8");
    return conn;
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
    std::vector<const char *> pointers;
    const std::vector<QByteArray> texts = params.bind(statement, pointers);  // may refuse: before connecting
    PGconn *conn = handle();
    PgResult result(PQexecParams(conn, statement.preparedSql().constData(), int(pointers.size()), nullptr,
                                 pointers.data(), nullptr, nullptr, 0));
    PGresult *res = result.get();
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const QString message = resultError(conn, res);
        result.reset();
        if (PQstatus(conn) == CONNECTION_OK) {
            closeWhenUnused();
            throw DbError(message);
        }
        close();
        throw DbError(QStringLiteral("The connection to the database server %1 was lost: %2")
                          .arg(serverDescription(), message));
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

void PgConnection::beginTransaction()
{
    if (m_transaction != Transaction::None)
        throw DbError(QStringLiteral("A transaction is already in progress on the database server %1").arg(serverDescription()));
    executeCommand(QStringLiteral("begin"));
    m_transaction = Transaction::Open;
}

void PgConnection::commitTransaction()
{
    if (m_transaction == Transaction::None)
        throw DbError(QStringLiteral("No transaction is in progress on the database server %1").arg(serverDescription()));
    PgStatement commit;
    commit.setSql(QStringLiteral("commit"));
    const PgResult result = execute(commit, PgParams());
    // A transaction that a failed statement aborted answers its commit with a rollback.
    const bool rolledBack = qstrcmp(PQcmdStatus(result.get()), "ROLLBACK") == 0;
    m_transaction = Transaction::None;
    closeWhenUnused();
    if (rolledBack)
        throw DbError(QStringLiteral("The transaction was rolled back: one of its statements failed"));
}

void PgConnection::rollbackTransaction()
{
    const bool open = m_transaction == Transaction::Open && m_conn && PQstatus(m_conn) == CONNECTION_OK
                      && PQtransactionStatus(m_conn) != PQTRANS_IDLE;
    m_transaction = Transaction::None;
    if (open) {
        const PgResult result(PQexec(m_conn, "rollback"));
        if (PQstatus(m_conn) != CONNECTION_OK)
            close();
    }
    closeWhenUnused();
}
