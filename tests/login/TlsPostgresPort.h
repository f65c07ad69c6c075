#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

// A loopback port that answers a PostgreSQL client's SSL request with 'S' and then completes
// the TLS handshake with the given certificate. It never speaks the database protocol: it
// records whatever the client sends through the encrypted channel (the start-up message would
// carry the user name, then the password exchange), so a test can show that nothing went out.
class TlsPostgresPort
{
public:
    TlsPostgresPort(const QString &certFile, const QString &keyFile);
    ~TlsPostgresPort();
    TlsPostgresPort(const TlsPostgresPort &) = delete;
    TlsPostgresPort &operator=(const TlsPostgresPort &) = delete;

    int port() const { return m_port; }
    // A client asked for SSL and got 'S' (the handshake began).
    bool sslRequested() const { return m_sslRequested; }
    // The bytes that arrived inside TLS.
    QByteArray received() const;

private:
    void serve(int client);

    int m_fd = -1;
    int m_port = 0;
    struct ssl_ctx_st *m_ctx = nullptr;
    std::atomic<bool> m_sslRequested{false};
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};
