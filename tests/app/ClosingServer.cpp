#include "tests/app/ClosingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <QtGlobal>

ClosingServer::ClosingServer()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_socket, 8) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        qFatal("closing server cannot listen");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

ClosingServer::~ClosingServer()
{
    m_stop = true;
    m_thread.join();
    ::close(m_socket);
}

void ClosingServer::serve()
{
    while (!m_stop) {
        pollfd listening{m_socket, POLLIN, 0};
        if (::poll(&listening, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_socket, nullptr, nullptr);
        if (client < 0)
            continue;
        // Part of the request is read, as a server that starts to answer does.
        char buffer[4096];
        pollfd incoming{client, POLLIN, 0};
        if (::poll(&incoming, 1, 200) > 0)
            (void)::recv(client, buffer, sizeof buffer, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(client);
    }
}
