/*
 * Runs a callback in a forked child that drops to another uid and gid, and carries the text it
 * returns back to the parent over a pipe. The parent reads until end of file, then waits for the
 * child. A failed drop, a short write or an abnormal exit replaces the result with a status
 * message. Failures before the child starts go into unavailable instead.
 */
#include "tests/support/AsOtherUser.h"

#include <cerrno>
#include <cstring>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>

OtherUserRun asOtherUser(uid_t uid, gid_t gid, const std::function<QString()> &call)
{
    OtherUserRun run;
    if (::geteuid() != 0) {
        run.unavailable = QStringLiteral("running as another user needs root");
        return run;
    }
    int answer[2];
    if (::pipe(answer) != 0) {
        run.unavailable = QStringLiteral("pipe failed: ") + QString::fromLocal8Bit(std::strerror(errno));
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        run.unavailable = QStringLiteral("fork failed: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(answer[0]);
        ::close(answer[1]);
        return run;
    }
    if (child == 0) {
        ::close(answer[0]);
        // the group first: once the user is dropped, the group can no longer be
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        // The exit codes 2 (drop failed) and 3 (short write) both end up in the status message;
        // _exit skips the atexit handlers and static destructors in the child.
        const QByteArray text = call().toUtf8();
        const bool sent = ::write(answer[1], text.constData(), size_t(text.size())) == ssize_t(text.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(answer[1]);
    QByteArray text;
    char buffer[4096];
    // End of file comes once the child has written and exited, because the parent closed its own
    // write end; EINTR retries, and any other error stops reading.
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, n);
    }
    ::close(answer[0]);
    int status = 0;
    run.result = QString::fromUtf8(text);
    // a child that could not drop, or did not end, gives no result a test could take for one
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.result = QStringLiteral("<the child process as user %1 ended with status %2>").arg(uid).arg(status);
    return run;
}
