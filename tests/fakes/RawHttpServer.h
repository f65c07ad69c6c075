#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QList>
#include <QString>

// An HTTP server on a free loopback port that answers every request with the same bytes,
// exactly as given (status line, headers and body framing), then closes the connection: for
// replies that a server library would not send as they stand. Records each request's raw
// request line and headers. A server that cannot listen raises LoopbackPortError.
class RawHttpServer
{
public:
    explicit RawHttpServer(QByteArray reply);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer &) = delete;
    RawHttpServer &operator=(const RawHttpServer &) = delete;

    QString baseUrl() const;
    QList<QByteArray> requests() const;

private:
    void serve();
    void answer(int connection);

    QByteArray m_reply;
    int m_port = 0;
    int m_socket = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
};
