/*
 * Saves and then ignores SIGXFSZ, saves and lowers the soft RLIMIT_FSIZE, and aborts the process
 * if any step fails. The destructor restores both, the limit first.
 */
#include "tests/support/FileSizeLimit.h"

#include <cstdlib>

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(SIGXFSZ, &ignore, &m_previousAction) != 0 || getrlimit(RLIMIT_FSIZE, &m_previous) != 0)
        std::abort();
    rlimit lowered = m_previous;
    lowered.rlim_cur = bytes;  // the soft limit only, so that it can be raised again
    if (setrlimit(RLIMIT_FSIZE, &lowered) != 0)
        std::abort();
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_previous);
    sigaction(SIGXFSZ, &m_previousAction, nullptr);
}
