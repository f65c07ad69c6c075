/*
 * Creates a network namespace of the test's own and switches its loopback interface through the
 * SIOCGIFFLAGS/SIOCSIFFLAGS ioctls; LoopbackOutage runs a helper thread that takes the loopback
 * down after a delay and brings it back up when its destructor signals or the limit passes.
 */
#include "tests/db/PrivateNetwork.h"

#include <cerrno>
#include <cstring>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtGlobal>

QString enterPrivateNetwork()
{
    if (::geteuid() != 0)
        return QStringLiteral("a private network namespace needs root");
    if (::unshare(CLONE_NEWNET) != 0)
        return QStringLiteral("no private network namespace: unshare(CLONE_NEWNET): %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    setLoopbackUp(true);
    return QString();
}

void setLoopbackUp(bool up)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool done = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (done) {
        // Reads the flags first so that only IFF_UP changes and the interface's other flags stay
        // as they were.
        request.ifr_flags = short(up ? (request.ifr_flags | IFF_UP) : (request.ifr_flags & ~IFF_UP));
        done = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    // Saved here because close() may overwrite errno.
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!done)
        qFatal("cannot bring the loopback %s: %s", up ? "up" : "down", std::strerror(error));
}

LoopbackOutage::LoopbackOutage(std::chrono::milliseconds after, std::chrono::milliseconds atMost)
{
    // Threads share the namespace of the thread that starts them.
    m_thread = std::thread([this, after, atMost] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, after, [this] { return m_ended; }))
            return;
        setLoopbackUp(false);
        // Waits only the rest of atMost, so the outage ends at most atMost after construction.
        m_wake.wait_for(lock, atMost - after, [this] { return m_ended; });
        setLoopbackUp(true);
    });
}

LoopbackOutage::~LoopbackOutage()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
    }
    m_wake.notify_all();
    m_thread.join();
}
