#pragma once

#include <vector>

// A loopback port where nothing ever answers: the kernel completes the TCP handshakes it has
// room for and nobody reads. With a full queue of waiting connections, the kernel drops every
// further connection request without a reply, as a server behind a silent firewall does.
class SilentPort
{
public:
    explicit SilentPort(bool queueFull);
    ~SilentPort();
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;

    int port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_fillers;
};
