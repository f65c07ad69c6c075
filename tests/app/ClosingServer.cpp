/*
 * Runs a loopback listener on a background thread that handles one client at a time. It reads at
 * most one chunk of the request, waits, then closes without a reply. The destructor stops the loop
 * through the atomic flag and joins the thread before closing the listening socket.
 */
#include "tests/app/ClosingServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/LoopbackPorts.h"

// m_port must stay declared before m_socket, because members are initialized in declaration order
// and listeningSocket receives m_port.
ClosingServer::ClosingServer()
    : m_socket(listeningSocket(m_port, 8))
{
    m_thread = std::thread([this] { serve(); });
}

ClosingServer::~ClosingServer()
{
    // The loop sees the flag only between clients or poll timeouts. With up to 50 + 200 + 300 ms
    // per round, the join can take about half a second.
    m_stop = true;
    m_thread.join();
    ::close(m_socket);
}

void ClosingServer::serve()
{
    while (!m_stop) {
        pollfd listening{m_socket, POLLIN, 0};
        // A 50 ms poll instead of a blocking accept lets the loop recheck m_stop. A timeout or a
        // poll error just starts the next round.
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
        // The 300 ms pause comes before the close, so the client sees the connection drop with no
        // answer at all.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(client);
    }
}
