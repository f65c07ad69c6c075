#pragma once

#include <chrono>
#include <memory>

#include <QString>

#include "platform/db/PgResult.h"

typedef struct pg_conn PGconn;

class PgStatement;
class PgParams;

// A PostgreSQL connection in disconnected mode: it opens when a statement needs it and closes
// again as soon as nothing needs it any more, that is when no dataset holds it open and no
// transaction is in progress. Changing where it points (server, port, database, credentials,
// SSL mode) closes it; the next statement connects anew. A session that the server ended is
// replaced by a new one at the next statement, except inside a transaction (see below).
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
    // How long connecting may take, from the first packet to a ready session; 15 s unless set.
    // Zero or less waits for as long as the system does: a server whose network answers
    // nothing is given up after 16 s (see execute()).
    std::chrono::milliseconds connectTimeout() const { return m_connectTimeout; }
    void setConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }

    bool isConnected() const { return m_conn != nullptr; }
    void close();
    // How many holds keep the connection open.
    int holdCount() const { return m_holds; }

    // The open connection; connects first when needed. Raises DbError with the driver's message,
    // or one naming the server when it did not answer within the connect time-out.
    PGconn *handle();

    // Runs a statement with its parameters bound and hands over its result; afterwards the
    // connection closes when nothing holds it and no transaction is in progress.
    // Raises DbError with the server's message when the statement fails, or with the driver's
    // message and the server's name when the session was lost: the server ended it, or its
    // network went and nothing came back for about 17 s. A statement that the server is still
    // working on is never cut.
    PgResult execute(const PgStatement &statement, const PgParams &params);
    // Runs a statement without parameters and discards its result.
    void executeCommand(const QString &sql);

    // A transaction lives on the session that began it. Once that session is lost, every later
    // statement of the transaction fails, and so does its commit: none of them may run on a
    // new session outside the transaction. The first statement after the transaction's end
    // connects anew.
    void beginTransaction();
    // Raises when the transaction could not be committed: its session was lost, the server
    // refused the commit, or a statement of the transaction had failed (the server then
    // answers the commit with a rollback).
    void commitTransaction();
    // Ends the transaction without its changes. Never raises: a session that is gone has
    // rolled its transaction back by itself.
    void rollbackTransaction();
    bool inTransaction() const { return m_transaction != Transaction::None; }

private:
    enum class Transaction { None, Open, Lost };

    void changeSetting(QString &member, const QString &value);
    void releaseHold();
    void closeWhenUnused();
    PGconn *connect() const;
    // The server as a message names it: address, port and database.
    QString serverDescription() const;

    QString m_server;
    int m_port = 5432;
    QString m_database;
    QString m_user;
    QString m_password;
    QString m_sslMode;
    QString m_sslRootCert;
    std::chrono::milliseconds m_connectTimeout{15000};
    PGconn *m_conn = nullptr;
    int m_holds = 0;
    Transaction m_transaction = Transaction::None;
    // What holds point at; it goes with the connection, so a later hold release does nothing.
    std::shared_ptr<PgConnection *> m_self = std::make_shared<PgConnection *>(this);
};
