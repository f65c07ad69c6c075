#pragma once

#include <atomic>
#include <thread>

// A loopback server that accepts each connection, reads what comes, waits a moment and
// closes it without a word: a courier service that hangs up mid-request. A server that cannot
// listen raises LoopbackPortError.
class ClosingServer
{
public:
    ClosingServer();
    ~ClosingServer();
    ClosingServer(const ClosingServer &) = delete;
    ClosingServer &operator=(const ClosingServer &) = delete;
    int port() const { return m_port; }

private:
    void serve();

    int m_port = 0;
    int m_socket = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
