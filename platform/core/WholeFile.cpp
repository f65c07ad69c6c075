#include "platform/core/WholeFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/core/AppError.h"

namespace
{
    QString systemReason(int systemError)
    {
        return QString::fromLocal8Bit(std::strerror(systemError));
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
    const QFileInfo target(m_path);
    // Hidden and beside the target: the rename that puts it in place never crosses file systems.
    for (int attempt = 0;; ++attempt) {
        m_tempPath = target.dir().filePath(QStringLiteral(".%1.%2.tmp")
                                               .arg(target.fileName())
                                               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        m_fd = ::open(QFile::encodeName(m_tempPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            break;
        const int error = errno;
        if (error != EEXIST || attempt == 100) {
            m_tempPath.clear();
            throw AppError(failure(error));
        }
    }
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
            return -1;
        }
        written += n;
    }
    return written;
}

void WholeFile::writeAll(const QByteArray &bytes)
{
    if (m_fd < 0)
        create();
    if (write(bytes) != bytes.size()) {
        const QString message = errorString();
        discard();
        throw AppError(message);
    }
}

void WholeFile::commit()
{
    // Nothing created, or discarded after a failed write: never an empty file in its place.
    if (m_fd < 0)
        throw AppError(QStringLiteral("Cannot write file %1: nothing was written to be put in place")
                           .arg(QDir::toNativeSeparators(m_path)));
    // The bytes are on the disk before the name moves: a failed flush fails the call here,
    // never later behind a file that looks whole.
    if (::fdatasync(m_fd) != 0 && errno != EINVAL)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
    if (::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_path).constData()) != 0)
        fail(errno);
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
        ::unlink(QFile::encodeName(m_tempPath).constData());
        m_tempPath.clear();
    }
    if (isOpen())
        QIODevice::close();
}

QString WholeFile::failure(int systemError) const
{
    return QStringLiteral("Cannot write file %1: %2").arg(QDir::toNativeSeparators(m_path), systemReason(systemError));
}

void WholeFile::fail(int systemError)
{
    const QString message = failure(systemError);
    discard();
    throw AppError(message);
}

void writeWholeFile(const QString &filePath, const QByteArray &bytes)
{
    WholeFile file(filePath);
    file.writeAll(bytes);
    file.commit();
}
