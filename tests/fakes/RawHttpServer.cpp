/*
 * Serves one fixed reply over raw sockets on a background thread. The constructor opens the
 * listening socket and starts serve(), which accepts one connection at a time. For each, answer()
 * records the request head under m_mutex, sends the reply whole or head first, then trickle()
 * drips the body. The destructor sets m_stop and joins, and the 50 ms poll in serve() bounds how
 * long that join waits.
 */
#include "tests/fakes/RawHttpServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/LoopbackPorts.h"

namespace
{
    // Waits up to `ms` for `fd` to be readable.
    bool readable(int fd, int ms)
    {
        pollfd p{fd, POLLIN, 0};
        // A hang-up or error on the socket also makes poll report it, so "readable" is true then
        // too; trickle() depends on this to notice a client that left.
        return ::poll(&p, 1, ms) > 0;
    }

    bool sendAll(int fd, const char *data, qsizetype size)
    {
        for (qsizetype sent = 0; sent < size;) {
            const ssize_t n = ::send(fd, data + sent, size_t(size - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }
}

RawHttpServer::RawHttpServer(QByteArray reply, std::chrono::milliseconds bodyByteInterval)
    : m_reply(std::move(reply))
    , m_bodyByteInterval(bodyByteInterval)
    , m_socket(listeningSocket(m_port, 8))
{
    // The thread starts only after every member is initialised, because serve() reads m_socket,
    // m_reply and m_stop at once.
    m_thread = std::thread([this] { serve(); });
}

RawHttpServer::~RawHttpServer()
{
    // Must be set before join(): serve() loops until it sees the flag, so join() would otherwise
    // never return.
    m_stop = true;
    m_thread.join();
    ::close(m_socket);
}

QString RawHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QList<QByteArray> RawHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void RawHttpServer::serve()
{
    while (!m_stop) {
        if (!readable(m_socket, 50))
            continue;
        const int connection = ::accept(m_socket, nullptr, nullptr);
        if (connection < 0)
            continue;
        answer(connection);
        ::close(connection);
    }
}

void RawHttpServer::answer(int connection)
{
    // The request line and headers; a request body (none is expected) is left unread.
    QByteArray request;
    char buffer[4096];
    // Stops at the blank line ending the headers, when the peer closes, or after 5 s of silence. A
    // partial head is still recorded.
    while (!request.contains("\r\n\r\n") && readable(connection, 5000)) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, qsizetype(n));
    }
    {
        std::lock_guard lock(m_mutex);
        m_requests.append(request.left(request.indexOf("\r\n\r\n")));
    }
    const qsizetype headEnd = m_reply.indexOf("\r\n\r\n");
    // For "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody" with an interval, atOnce covers
    // everything up to and including the blank line, leaving the 4 body bytes to trickle. Without
    // an interval or without a blank line, the whole reply goes here and trickle() sends nothing.
    const qsizetype atOnce = m_bodyByteInterval.count() > 0 && headEnd >= 0 ? headEnd + 4 : m_reply.size();
    if (!sendAll(connection, m_reply.constData(), atOnce))
        return;
    trickle(connection, atOnce);
    ::shutdown(connection, SHUT_WR);
}

void RawHttpServer::trickle(int connection, qsizetype from)
{
    // Each byte is preceded by a wait of one interval, so a 4-byte body at 100 ms takes at least
    // 400 ms. m_stop lets the destructor cut it short.
    for (qsizetype i = from; i < m_reply.size() && !m_stop; ++i) {
        // The client sends nothing more: readable means it hung up.
        if (readable(connection, int(m_bodyByteInterval.count())))
            return;
        if (!sendAll(connection, m_reply.constData() + i, 1))
            return;
    }
}
