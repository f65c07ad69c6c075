#pragma once

#include <QString>

#include "platform/db/PgResult.h"

typedef struct pg_conn PGconn;

class PgStatement;
class PgParams;

// A PostgreSQL connection that opens on first use. Changing where it points (server, port,
// database, credentials, SSL mode) closes it; the next statement connects anew.
class PgConnection
{
public:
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

    bool isConnected() const { return m_conn != nullptr; }
    void close();

    // The open connection; connects first when needed. Raises DbError with the driver's message.
    PGconn *handle();

    // Runs a statement with its parameters bound and hands over its result.
    // Raises DbError with the server's message when the statement fails.
    PgResult execute(const PgStatement &statement, const PgParams &params);
    // Runs a statement without parameters and discards its result.
    void executeCommand(const QString &sql);

private:
    void changeSetting(QString &member, const QString &value);

    QString m_server;
    int m_port = 5432;
    QString m_database;
    QString m_user;
    QString m_password;
    QString m_sslMode;
    PGconn *m_conn = nullptr;
};
