#include "platform/core/WholeFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "platform/core/AppError.h"

namespace
{
    QString systemReason(int systemError)
    {
        return QString::fromLocal8Bit(std::strerror(systemError));
    }

    // The folder part of a path, "." for a bare name.
    QByteArray folderOf(const QByteArray &path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0)
            return QByteArrayLiteral(".");
        return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
    }

    // The file a path names once every symbolic link in its last place is followed, so that
    // writing replaces that file and leaves the links as they are. A dangling link gives the
    // file it would point to. Returns errno (ELOOP, ENAMETOOLONG) when it cannot be followed.
    int followLinks(QByteArray &path)
    {
        for (int hops = 0; hops < 40; ++hops) {
            char target[4096];
            const ssize_t n = ::readlink(path.constData(), target, sizeof target);
            if (n < 0)
                return 0;  // not a link (or nothing there yet): the path itself
            if (size_t(n) == sizeof target)
                return ENAMETOOLONG;
            const QByteArray next(target, n);
            path = next.startsWith('/') ? next : folderOf(path) + '/' + next;
        }
        return ELOOP;
    }
}

WholeFile::WholeFile(const QString &filePath)
    : m_path(filePath)
{
}

WholeFile::~WholeFile()
{
    discard();
}

void WholeFile::create()
{
    discard();
    m_failed = false;
    m_written = 0;
    m_target = QFile::encodeName(m_path);
    if (const int error = followLinks(m_target))
        throw AppError(failure(error));
    // What stands under the name decides the mode the temporary file is born with: a file
    // written again gives its read, write and execute bits (never a set-ID or sticky bit), so
    // the new bytes are never, even for a moment, open to someone the earlier file kept out; a
    // new file gets the usual mode under the umask. Anything but a regular file is refused: a
    // pipe or device would otherwise be replaced by a plain file, a folder by nothing at all.
    mode_t mode = 0666;
    bool replacesAFile = false;
    struct stat earlier{};
    if (::lstat(m_target.constData(), &earlier) == 0) {
        if (!S_ISREG(earlier.st_mode))
            throw AppError(notAFile(earlier.st_mode));
        mode = earlier.st_mode & 0777;
        replacesAFile = true;
    } else if (errno != ENOENT) {
        throw AppError(failure(errno));
    }
    // Hidden, beside the file and of a fixed short length, so that a target whose name is as
    // long as the file system allows still has room for it, and the rename that puts it in
    // place never crosses file systems.
    const QByteArray folder = folderOf(m_target) + '/';
    for (int attempt = 0;; ++attempt) {
        m_tempPath = folder + ".wzubawb-" + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0')
                     + ".tmp";
        m_fd = ::open(m_tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd >= 0)
            break;
        const int error = errno;
        if (error != EEXIST || attempt == 100) {
            m_tempPath.clear();
            throw AppError(failure(error));
        }
    }
    // The umask may have taken bits away at birth; giving them back opens the file no wider
    // than the earlier one was.
    if (replacesAFile && ::fchmod(m_fd, mode) != 0)
        fail(failure(errno));
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 WholeFile::readData(char *, qint64)
{
    return -1;
}

qint64 WholeFile::writeData(const char *data, qint64 size)
{
    if (m_fd < 0)
        return -1;
    qint64 written = 0;
    while (written < size) {
        const ssize_t n = ::write(m_fd, data + written, size_t(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // write() answers a full disk or a size limit with a short count first; the next
            // call tells why.
            setErrorString(failure(n < 0 ? errno : ENOSPC));
            m_failed = true;  // part of the bytes are missing: the file may no longer be committed
            return -1;
        }
        written += n;
        m_written += n;
    }
    return written;
}

void WholeFile::writeAll(const QByteArray &bytes)
{
    if (m_fd < 0)
        create();
    if (write(bytes) != bytes.size())
        fail(errorString());
}

void WholeFile::commit()
{
    // Nothing created, or discarded after a failed write: never an empty file in its place.
    if (m_fd < 0)
        throw AppError(cannotWrite(QStringLiteral("nothing was written to be put in place")));
    // A write that failed left a file with bytes missing: it never takes the target's place.
    if (m_failed)
        fail(errorString());
    // The bytes are on the disk before the name moves: a failed flush fails the call here,
    // never later behind a file that looks whole.
    if (::fdatasync(m_fd) != 0 && errno != EINVAL)
        fail(failure(errno));
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(failure(errno));
    if (::rename(m_tempPath.constData(), m_target.constData()) != 0)
        fail(failure(errno));
    m_tempPath.clear();
    QIODevice::close();
}

void WholeFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        ::unlink(m_tempPath.constData());
        m_tempPath.clear();
    }
    if (isOpen())
        QIODevice::close();
}

QString WholeFile::cannotWrite(const QString &reason) const
{
    return QStringLiteral("Cannot write file %1: %2").arg(QDir::toNativeSeparators(m_path), reason);
}

QString WholeFile::failure(int systemError) const
{
    return cannotWrite(systemReason(systemError));
}

QString WholeFile::notAFile(unsigned mode) const
{
    const char *kind = S_ISDIR(mode)   ? "a folder"
                       : S_ISFIFO(mode) ? "a named pipe"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                        : "something";
    // Through a link, the message says where the name leads.
    const QString leadsTo = m_target == QFile::encodeName(m_path) ? QStringLiteral("it")
                                                                  : QDir::toNativeSeparators(QFile::decodeName(m_target));
    return cannotWrite(QStringLiteral("%1 is %2, not a regular file").arg(leadsTo, QLatin1String(kind)));
}

void WholeFile::fail(const QString &message)
{
    discard();
    throw AppError(message);
}

void writeWholeFile(const QString &filePath, const QByteArray &bytes)
{
    WholeFile file(filePath);
    file.writeAll(bytes);
    file.commit();
}
