#pragma once

#include <stdexcept>

#include <QString>

// Loopback ports that behave like servers that cannot be reached, for tests of time-outs and
// refused connections (HTTP and database alike).

// A loopback socket could not be set up.
struct LoopbackPortError : std::runtime_error
{
    explicit LoopbackPortError(const QString &message);
};

// A loopback port on which nothing listens (a connection is refused).
int refusedPort();

// A socket listening on a free loopback port, which it sets; the caller closes it.
int listeningSocket(int &port, int backlog);

// A loopback server that accepts connections and never answers; LoopbackPortError when it
// cannot listen.
class SilentServer
{
public:
    SilentServer();
    ~SilentServer();
    QString baseUrl() const;
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// A loopback port whose connections never complete: its listen queue is full and nobody
// takes from it, so the kernel drops every further connection attempt unanswered, as a
// firewall that drops packets does. A request to it waits for its connect time-out.
class UnansweredPort
{
public:
    UnansweredPort();
    ~UnansweredPort();
    UnansweredPort(const UnansweredPort &) = delete;
    UnansweredPort &operator=(const UnansweredPort &) = delete;
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_queued = -1;  // the connection that fills the queue
    int m_port = 0;
};
