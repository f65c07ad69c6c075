#pragma once

#include <memory>

#include <QString>

#include "platform/db/PgResult.h"

typedef struct pg_conn PGconn;

class PgStatement;
class PgParams;

// A PostgreSQL connection in disconnected mode: it opens when a statement needs it and closes
// again as soon as nothing needs it any more, that is when no dataset holds it open and no
// transaction is in progress. Changing where it points (server, port, database, credentials,
// SSL mode) closes it; the next statement connects anew.
class PgConnection
{
public:
    // Keeps the connection open (once a statement opened it) for as long as it exists: an open
    // dataset holds its connection. A hold outliving its connection does nothing.
    class Hold
    {
    public:
        Hold() = default;
        explicit Hold(PgConnection &connection);
        ~Hold();
        Hold(Hold &&other) noexcept;
        Hold &operator=(Hold &&other) noexcept;
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

        void reset();

    private:
        std::weak_ptr<PgConnection *> m_connection;
    };

    PgConnection() = default;
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    QString server() const { return m_server; }
    int port() const { return m_port; }
    QString database() const { return m_database; }
    QString userName() const { return m_user; }
    QString sslMode() const { return m_sslMode; }

    void setServer(const QString &server);
    void setPort(int port);
    void setDatabase(const QString &database);
    void setUserName(const QString &user);
    void setPassword(const QString &password);
    // Empty means the driver's default ("prefer").
    void setSslMode(const QString &mode);
    // The CA file that the server's certificate must come from (modes "verify-ca", "verify-full").
    void setSslRootCert(const QString &caFile);
    QString sslRootCert() const { return m_sslRootCert; }

    bool isConnected() const { return m_conn != nullptr; }
    void close();
    // How many holds keep the connection open.
    int holdCount() const { return m_holds; }

    // The open connection; connects first when needed. Raises DbError with the driver's message.
    PGconn *handle();

    // Runs a statement with its parameters bound and hands over its result; afterwards the
    // connection closes when nothing holds it and no transaction is in progress.
    // Raises DbError with the server's message when the statement fails.
    PgResult execute(const PgStatement &statement, const PgParams &params);
    // Runs a statement without parameters and discards its result.
    void executeCommand(const QString &sql);

private:
    void changeSetting(QString &member, const QString &value);
    void releaseHold();
    void closeWhenUnused();

    QString m_server;
    int m_port = 5432;
    QString m_database;
    QString m_user;
    QString m_password;
    QString m_sslMode;
    QString m_sslRootCert;
    PGconn *m_conn = nullptr;
    int m_holds = 0;
    // What holds point at; it goes with the connection, so a later hold release does nothing.
    std::shared_ptr<PgConnection *> m_self = std::make_shared<PgConnection *>(this);
};
