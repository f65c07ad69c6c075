/*
 * Turns stop signals into a normal event-loop exit through a pipe. The handler only writes one
 * byte to the non-blocking write end. A notifier on the read end, parented to the application
 * object, drains the pipe and calls QCoreApplication::exit(0).
 */
#include "platform/core/StopSignals.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace
{
    // A signal handler may only write to a pipe; the event loop reads the other end.
    int g_pipe[2] = {-1, -1};

    void onSignal(int)
    {
        const char byte = 1;
        (void)!write(g_pipe[1], &byte, 1);
    }
}

void quitOnStopSignals()
{
    // A repeated call finds the pipe already open and returns at once.
    if (g_pipe[0] >= 0 || pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
        char buffer[16];
        while (read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}
