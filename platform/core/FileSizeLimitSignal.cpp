/*
 * Sets SIGXFSZ to be ignored for the whole process.
 */
#include "platform/core/FileSizeLimitSignal.h"

#include <csignal>

void ignoreFileSizeLimitSignal()
{
    ::signal(SIGXFSZ, SIG_IGN);
}
