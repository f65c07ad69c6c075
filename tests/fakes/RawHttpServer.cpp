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
        return ::poll(&p, 1, ms) > 0;
    }
}

RawHttpServer::RawHttpServer(QByteArray reply)
    : m_reply(std::move(reply))
    , m_socket(listeningSocket(m_port, 8))
{
    m_thread = std::thread([this] { serve(); });
}

RawHttpServer::~RawHttpServer()
{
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
    for (qsizetype sent = 0; sent < m_reply.size();) {
        const ssize_t n = ::send(connection, m_reply.constData() + sent, size_t(m_reply.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
    ::shutdown(connection, SHUT_WR);
}
