#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QList>
#include <QString>

// An HTTP server on a free loopback port that answers every request with the same bytes,
// exactly as given (status line, headers and body framing), then closes the connection: for
// replies that a server library would not send as they stand. Records each request's raw
// request line and headers. A server that cannot listen raises LoopbackPortError.
// With a `bodyByteInterval`, the status line and headers go at once and then the body one byte
// per interval, as a server that trickles its reply: it stops when the client hangs up.
class RawHttpServer
{
public:
    explicit RawHttpServer(QByteArray reply, std::chrono::milliseconds bodyByteInterval = {});
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer &) = delete;
    RawHttpServer &operator=(const RawHttpServer &) = delete;

    QString baseUrl() const;
    QList<QByteArray> requests() const;

private:
    void serve();
    void answer(int connection);
    // Sends the reply's body byte by byte, one per interval, while the client listens.
    void trickle(int connection, qsizetype from);

    QByteArray m_reply;
    std::chrono::milliseconds m_bodyByteInterval;
    int m_port = 0;
    int m_socket = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
};
