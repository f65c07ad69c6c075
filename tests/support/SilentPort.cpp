/*
 * Opens a loopback listener that nothing ever accepts from. When asked, it also fills the
 * listener's queue with one connection of its own, so later connection attempts get no reply.
 */
#include "tests/support/SilentPort.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtGlobal>

SilentPort::SilentPort(bool queueFull)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so sin_port is 0 and bind picks a free port; getsockname then writes the
    // chosen port back into address, which the filler's connect reuses.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(m_listener, queueFull ? 0 : 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        qFatal("silent port: %s", strerror(errno));
    m_port = ntohs(address.sin_port);
    // A backlog of 0 leaves room for one waiting connection: take it.
    if (queueFull) {
        m_fillers.push_back(::socket(AF_INET, SOCK_STREAM, 0));
        if (::connect(m_fillers.back(), reinterpret_cast<sockaddr *>(&address), length) != 0)
            qFatal("silent port: %s", strerror(errno));
    }
}

SilentPort::~SilentPort()
{
    // The filler sockets close before the listener whose queue they occupy.
    for (const int socket : m_fillers)
        ::close(socket);
    ::close(m_listener);
}
