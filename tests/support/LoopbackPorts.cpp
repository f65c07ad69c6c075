#include "tests/support/LoopbackPorts.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackPortError::LoopbackPortError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace
{
    [[noreturn]] void socketFailed(const char *step, int fd)
    {
        // errno is read before close, which could overwrite it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        throw LoopbackPortError(QStringLiteral("A loopback socket failed (%1): %2").arg(QLatin1String(step), reason));
    }

    int boundSocket(int &port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            socketFailed("socket", fd);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
            socketFailed("bind", fd);
        socklen_t len = sizeof addr;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            socketFailed("getsockname", fd);
        port = ntohs(addr.sin_port);
        return fd;
    }
}

int refusedPort()
{
    int port = 0;
    ::close(boundSocket(port));
    return port;
}

int listeningSocket(int &port, int backlog)
{
    const int fd = boundSocket(port);
    if (::listen(fd, backlog) != 0)
        socketFailed("listen", fd);
    return fd;
}

SilentServer::SilentServer()
{
    // Connections complete in the kernel up to the backlog of 16, but nothing reads them, so a
    // request simply waits.
    m_socket = listeningSocket(m_port, 16);  // the kernel completes connections; nobody reads them
}

SilentServer::~SilentServer()
{
    ::close(m_socket);
}

QString SilentServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

UnansweredPort::UnansweredPort()
{
    m_socket = boundSocket(m_port);
    // A backlog of 0 holds one finished connection; while it waits there, SYNs are dropped.
    if (::listen(m_socket, 0) != 0)
        socketFailed("listen", m_socket);
    m_queued = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(quint16(m_port));
    if (m_queued < 0 || ::connect(m_queued, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(m_socket);
        // m_queued may be -1 here, in which case socketFailed skips closing it.
        socketFailed("connect", m_queued);
    }
}

UnansweredPort::~UnansweredPort()
{
    ::close(m_queued);
    ::close(m_socket);
}
