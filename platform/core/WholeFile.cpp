#include "platform/core/WholeFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "platform/core/AccessAcl.h"
#include "platform/core/AppError.h"
#include "platform/core/FileKind.h"

namespace
{
    // A chown the system does not let this writer make: not root, and not in that group (or
    // an id this system's user namespace does not hold).
    bool mayNotGive(int error)
    {
        return error == EPERM || error == EINVAL;
    }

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
    // Anything but a regular file is refused: a pipe or device would otherwise be replaced by a
    // plain file, a folder by nothing at all.
    struct stat earlier{};
    const bool replacesAFile = ::lstat(m_target.constData(), &earlier) == 0;
    if (!replacesAFile && errno != ENOENT)
        throw AppError(failure(errno));
    if (replacesAFile && !S_ISREG(earlier.st_mode))
        throw AppError(notAFile(earlier.st_mode));
    AccessAcl earlierAcl;
    if (replacesAFile) {
        if (const int error = AccessAcl::read(m_target, earlierAcl))
            throw AppError(failure(error));
    }
    // Hidden, beside the file and of a fixed short length, so that a target whose name is as
    // long as the file system allows still has room for it, and the rename that puts it in
    // place never crosses file systems. A file written again is born open to its owner alone
    // and only then given the earlier file's readers; a new one is made as any file is (the
    // umask and the folder's default ACL apply).
    const mode_t bornMode = replacesAFile ? 0600 : 0666;
    const QByteArray folder = folderOf(m_target) + '/';
    for (int attempt = 0;; ++attempt) {
        m_tempPath = folder + ".wzubawb-" + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0')
                     + ".tmp";
        m_fd = ::open(m_tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bornMode);
        if (m_fd >= 0)
            break;
        const int error = errno;
        if (error != EEXIST || attempt == 100) {
            m_tempPath.clear();
            throw AppError(failure(error));
        }
    }
    if (replacesAFile)
        takeReadersOf(earlier, earlierAcl);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void WholeFile::takeReadersOf(const struct stat &earlier, AccessAcl acl)
{
    // Owner and group first, while the file is its owner's alone: a chown may clear bits, and
    // the ACL and mode given after it stand as given. Root may give both; anyone else only a
    // group they belong to.
    bool groupGiven = ::fchown(m_fd, earlier.st_uid, earlier.st_gid) == 0;
    if (!groupGiven && mayNotGive(errno))
        groupGiven = ::fchown(m_fd, uid_t(-1), earlier.st_gid) == 0;
    if (!groupGiven && !mayNotGive(errno))
        fail(failure(errno));
    // The file's group is then the writer's: it may have no more than anyone else had. With an
    // ACL, the group's bits in the mode are the ACL's mask, which the named entries need; the
    // group's own entry is what is cut.
    mode_t mode = earlier.st_mode & 0777;  // never a set-ID or sticky bit: a label is no program
    if (!groupGiven) {
        if (acl.isEmpty())
            mode &= ~mode_t(070) | ((mode & 07) << 3);
        else
            acl.cutGroupToOthers();
    }
    if (const int error = acl.giveTo(m_fd))
        fail(failure(error));
    // The ACL given sets the mode's bits from its entries; the mode given after it is the
    // earlier file's own, which matches them.
    if (::fchmod(m_fd, mode) != 0)
        fail(failure(errno));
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
    // Through a link, the message says where the name leads.
    const QString leadsTo = m_target == QFile::encodeName(m_path) ? QStringLiteral("it")
                                                                  : QDir::toNativeSeparators(QFile::decodeName(m_target));
    return cannotWrite(notARegularFile(leadsTo, mode));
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
