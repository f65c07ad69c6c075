/*
 * Watches a folder with fanotify open-permission events and records, for each file name, the
 * permission bits the file had the first time it was opened. A worker thread polls the fanotify
 * descriptor and an eventfd. For each event it stats the file and finds its name through
 * /proc/self/fd, then allows the opening and closes the descriptor. stop signals the eventfd and
 * joins the thread, and modesAtFirstOpening calls it first, so the map is read only after the last
 * event. When fanotify cannot be set up, m_unavailable holds the reason and no thread starts.
 */
#include "tests/support/OpeningWatch.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

OpeningWatch::OpeningWatch(const QString &folder)
{
    // FAN_CLASS_CONTENT is required for permission events; the descriptors handed over with events
    // are opened read-only.
    m_fanotify = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    if (m_fanotify < 0) {
        m_unavailable = QStringLiteral("fanotify cannot be used here (it needs root): ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // FAN_EVENT_ON_CHILD extends the mark to the files directly inside the folder.
    if (fanotify_mark(m_fanotify, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, QFile::encodeName(folder).constData())
        != 0) {
        m_unavailable = QStringLiteral("fanotify cannot watch %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_wake = eventfd(0, EFD_CLOEXEC);
    m_thread = std::thread([this] { answerOpenings(); });
}

OpeningWatch::~OpeningWatch()
{
    stop();
    if (m_fanotify >= 0)
        ::close(m_fanotify);  // answers any opening still waiting
    if (m_wake >= 0)
        ::close(m_wake);
}

QMap<QString, int> OpeningWatch::modesAtFirstOpening()
{
    stop();
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_modes;
}

void OpeningWatch::stop()
{
    if (!m_thread.joinable())
        return;
    const uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof one);
    m_thread.join();
}

// Each opening waits in the opener's open() until it is answered: the file is looked at first.
void OpeningWatch::answerOpenings()
{
    alignas(fanotify_event_metadata) char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{m_fanotify, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake is checked first, so openings still pending at stop are answered only when the
        // destructor closes the fanotify descriptor.
        if (fds[1].revents)
            return;
        ssize_t length = ::read(m_fanotify, buffer, sizeof buffer);
        if (length <= 0)
            continue;
        for (auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer); FAN_EVENT_OK(event, length);
             event = FAN_EVENT_NEXT(event, length)) {
            // Events without a descriptor, such as a queue overflow, have nothing to answer.
            if (event->fd < 0)
                continue;
            struct stat st{};
            char linkTarget[4096];
            const QByteArray fdLink = "/proc/self/fd/" + QByteArray::number(event->fd);
            const ssize_t n = ::readlink(fdLink.constData(), linkTarget, sizeof linkTarget - 1);
            if (::fstat(event->fd, &st) == 0 && n > 0) {
                const QString name = QFileInfo(QFile::decodeName(QByteArray(linkTarget, n))).fileName();
                const std::lock_guard<std::mutex> lock(m_mutex);
                // Only the first opening of a name is recorded; masking with 07777 keeps the
                // permission, setuid, setgid and sticky bits, so a mode of 0100644 is stored as
                // 0644.
                if (!m_modes.contains(name))
                    m_modes.insert(name, int(st.st_mode & 07777));
            }
            // Every event with a descriptor is allowed, even when stat or readlink failed, because
            // otherwise the opener would stay blocked in open().
            const fanotify_response allow{event->fd, FAN_ALLOW};
            (void)!::write(m_fanotify, &allow, sizeof allow);
            ::close(event->fd);
        }
    }
}
