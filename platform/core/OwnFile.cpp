/*
 * Reads one of the program's own files whole and refuses anything but a regular file. readOwnFile
 * checks the name with stat, opens it without blocking, checks the open descriptor again with
 * fstat, and only then reads it in 64 KiB chunks until end of file. failed and notAFile build the
 * result for each way out, with no bytes.
 */
#include "platform/core/OwnFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/core/FileKind.h"

namespace
{
    OwnFileBytes failed(int systemError)
    {
        OwnFileBytes result;
        // ENOTDIR also counts as missing: when a folder part of the path is a plain file, nothing
        // stands under the name.
        result.missing = systemError == ENOENT || systemError == ENOTDIR;
        result.problem = QString::fromLocal8Bit(std::strerror(systemError));
        return result;
    }

    OwnFileBytes notAFile(unsigned mode)
    {
        OwnFileBytes result;
        result.problem = notARegularFile(QStringLiteral("it"), mode);
        return result;
    }
}

OwnFileBytes readOwnFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: a device is never opened at all.
    struct stat st{};
    if (::stat(name.constData(), &st) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode))
        return notAFile(st.st_mode);
    // Opened so that it cannot wait, and looked at again: something else may have taken the
    // name in between.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    OwnFileBytes result;
    if (::fstat(fd, &st) != 0) {
        result = failed(errno);
    } else if (!S_ISREG(st.st_mode)) {
        result = notAFile(st.st_mode);
    } else {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // Any error except an interruption replaces the result, so the bytes read before it
            // are dropped.
            if (n < 0) {
                result = failed(errno);
                break;
            }
            if (n == 0)
                break;
            result.bytes.append(buffer, n);
        }
    }
    ::close(fd);
    return result;
}
