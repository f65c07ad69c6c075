#pragma once

#include <QIODevice>
#include <QString>

#include "platform/core/AccessAcl.h"

struct stat;

// A file that lands whole or not at all. Its bytes go to a temporary file beside the target,
// written straight to the system (no buffer that could fail unseen later) and synced to the
// disk; only then does the temporary file take the target's name. A write the system refuses
// (a full disk, a file-size limit) fails with the system's reason and the file's name; the
// earlier file keeps its bytes and the temporary file is removed, as it is when the file is
// dropped without commit(). A file written again keeps who may read it: the temporary file is
// born open to its owner alone, then takes the earlier file's owner and group (where this
// writer may give them; a group it may not give gets no more than others had), its access ACL
// exactly and its read, write and execute bits, all before any byte. A new file is made under
// the umask and the folder's default ACL. A symbolic link in the target's place stays: the
// file it points to is the one replaced. A name that leads to anything but a regular file (a
// pipe, a device, a socket, a folder) is refused, and that thing is left as it is.
class WholeFile : public QIODevice
{
public:
    explicit WholeFile(const QString &filePath);
    ~WholeFile() override;
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    QString filePath() const { return m_path; }
    // The bytes written since create().
    qint64 writtenBytes() const { return m_written; }

    // Creates the temporary file; raises AppError when it cannot (nor give it the earlier
    // file's ACL), or when the name leads to something other than a regular file.
    void create();
    // Writes every byte (creating the temporary file first when needed); raises AppError naming
    // the file and the system's reason when it cannot, and drops what was written.
    void writeAll(const QByteArray &bytes);
    // Puts the file in place; raises AppError when a write was refused, the bytes could not
    // all reach the disk, the file cannot take the target's name, or nothing was created (or
    // it was discarded). Either way, nothing temporary is left.
    void commit();
    // Drops what was written; the earlier file stays as it was.
    void discard();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    // Through QIODevice::write(), as a reply's body arrives: -1 with errorString() set when
    // the system refuses the bytes.
    qint64 writeData(const char *data, qint64 size) override;

private:
    // "Cannot write file <path>: <reason>", the one shape of every message.
    QString cannotWrite(const QString &reason) const;
    // The message with the system's reason, whatever step failed.
    QString failure(int systemError) const;
    // "Cannot write file <path>: it (or the file its links lead to) is a named pipe, not a
    // regular file", for a name that leads to something of that mode.
    QString notAFile(unsigned mode) const;
    // Gives the new file the earlier file's owner, group, ACL and mode; raises when it cannot.
    void takeReadersOf(const struct stat &earlier, AccessAcl acl);
    // Drops what was written and raises the message.
    [[noreturn]] void fail(const QString &message);

    QString m_path;  // as the caller named it, for messages
    QByteArray m_target;  // the file replaced: m_path with its links followed
    QByteArray m_tempPath;
    int m_fd = -1;
    qint64 m_written = 0;
    bool m_failed = false;  // a write was refused
};

// Writes bytes to a file as a WholeFile, replacing an earlier one.
void writeWholeFile(const QString &filePath, const QByteArray &bytes);
