/*
 * Turns a stat mode into words for refusing anything that is not a regular file; notARegularFile
 * puts them into its one sentence.
 */
#include "platform/core/FileKind.h"

#include <sys/stat.h>

QString fileKind(unsigned mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    // Any other mode, a regular file included, reads as "something".
    return QStringLiteral("something");
}

QString notARegularFile(const QString &who, unsigned mode)
{
    return QStringLiteral("%1 is %2, not a regular file").arg(who, fileKind(mode));
}
