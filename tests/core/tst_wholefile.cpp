#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/core/AppError.h"
#include "platform/core/WholeFile.h"
#include "platform/db/MemTable.h"
#include "tests/support/AclText.h"
#include "tests/support/AsOtherUser.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FolderContents.h"
#include "tests/support/OpeningWatch.h"

namespace
{
    constexpr rlim_t limit = 64;

    void put(const QString &path, const QByteArray &bytes)
    {
        QVERIFY(putFile(path, bytes));
    }

    // The permission bits of a file (links followed); -1 when there is none.
    int modeOf(const QString &path)
    {
        struct stat st{};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    // "uid:gid" of a file (links followed); empty when there is none.
    QString ownerOf(const QString &path)
    {
        struct stat st{};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? QStringLiteral("%1:%2").arg(st.st_uid).arg(st.st_gid) : QString();
    }

    // Gives a file the owner written as "uid:gid"; false when it cannot.
    bool chownTo(const QString &path, const QString &owner)
    {
        return ::chown(QFile::encodeName(path).constData(), owner.section(u':', 0, 0).toUInt(), owner.section(u':', 1).toUInt()) == 0;
    }

    // Writes "the new bytes" to the target as a process running under `umask`; the error, or empty.
    QString writeUnderUmask(const QString &target, int umask)
    {
        const mode_t previousMask = ::umask(mode_t(umask));
        const QString error = errorOf([&] { writeWholeFile(target, "the new bytes"); });
        ::umask(previousMask);
        return error;
    }

    // The file type of what stands at a path (links not followed); 0 when nothing does.
    unsigned typeOf(const QString &path)
    {
        struct stat st{};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & S_IFMT) : 0u;
    }

    // Where the target stands: what is written in its place before the write.
    enum class Place { NewFile, EarlierFile, LinkToFile, LinkToLink, DanglingLink, AbsoluteLink };

    // What stands at a name that is no regular file.
    enum class Thing { Pipe, Folder, Socket, Device };

    // Makes the thing at the path; returns why it cannot, or empty.
    QString make(Thing thing, const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        switch (thing) {
        case Thing::Pipe:
            return ::mkfifo(name.constData(), 0644) == 0 ? QString() : QStringLiteral("mkfifo failed");
        case Thing::Folder:
            return QDir().mkdir(path) && putFile(path + QStringLiteral("/inside.txt"), "kept") ? QString()
                                                                                               : QStringLiteral("mkdir failed");
        case Thing::Device:  // the null device, made again here, so nothing of the system's is at stake
            return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
                       ? QString()
                       : QStringLiteral("mknod needs root: ") + QString::fromLocal8Bit(std::strerror(errno));
        case Thing::Socket: {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (size_t(name.size()) >= sizeof address.sun_path)
                return QStringLiteral("socket path too long");
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
            ::close(fd);  // the socket's file stays
            return bound ? QString() : QStringLiteral("bind failed");
        }
        }
        return QStringLiteral("unknown");
    }
}

// Files that land whole or not at all, also when the system refuses the bytes (a full disk;
// here a file-size limit).
class WholeFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QStringList entries() const { return folderEntries(m_dir.path()); }
    // Why an ACL row skips where setting an ACL gives ENOTSUP (which is EOPNOTSUPP here).
    QString noAclSkip() const { return QStringLiteral("the file system of %1 keeps no ACL").arg(m_dir.path()); }

private slots:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void writtenWhole_data()
    {
        QTest::addColumn<QByteArray>("earlier");
        QTest::addColumn<int>("size");
        QTest::newRow("new, empty") << QByteArray() << 0;
        QTest::newRow("new, 100 KB") << QByteArray() << 100000;
        QTest::newRow("replaces a longer file") << QByteArray(5000, 'e') << 10;
    }
    void writtenWhole()
    {
        QFETCH(QByteArray, earlier);
        QFETCH(int, size);
        if (!earlier.isEmpty())
            put(path("f.bin"), earlier);
        const QByteArray bytes(size, 'n');
        writeWholeFile(path("f.bin"), bytes);
        QCOMPARE(fileBytes(path("f.bin")), bytes);
        QCOMPARE(entries(), QStringList{"f.bin"});
    }

    // A file written again keeps what was set on it: its permissions, and a symbolic link in
    // its place, which stays and now leads to the new bytes.
    void keepsWhatWasSetOnTheFile_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("name");  // the target, in the folder
        QTest::addColumn<int>("earlierMode");  // of the file replaced
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("mode");  // of the file written
        const QString label = QStringLiteral("awb.pdf");
        QTest::newRow("new file, umask 022") << Place::NewFile << label << 0 << 022 << 0644;
        QTest::newRow("new file, umask 077") << Place::NewFile << label << 0 << 077 << 0600;
        QTest::newRow("earlier file set to 0600") << Place::EarlierFile << QStringLiteral("zubmob.json") << 0600 << 022 << 0600;
        QTest::newRow("earlier file set to 0664") << Place::EarlierFile << label << 0664 << 077 << 0664;
        QTest::newRow("earlier file read-only") << Place::EarlierFile << label << 0444 << 022 << 0444;
        // a label is no program: only the read, write and execute bits are carried
        QTest::newRow("earlier file set-user-ID") << Place::EarlierFile << label << 04755 << 022 << 0755;
        QTest::newRow("earlier file set-group-ID and sticky") << Place::EarlierFile << label << 03750 << 022 << 0750;
        QTest::newRow("link to a file in another folder") << Place::LinkToFile << label << 0640 << 022 << 0640;
        QTest::newRow("link to a link to a file") << Place::LinkToLink << label << 0600 << 022 << 0600;
        QTest::newRow("absolute link") << Place::AbsoluteLink << label << 0600 << 022 << 0600;
        QTest::newRow("dangling link") << Place::DanglingLink << label << 0 << 022 << 0644;
        QTest::newRow("name of 250 bytes") << Place::EarlierFile << QString(246, u'n') + QStringLiteral(".pdf") << 0600 << 022 << 0600;
        QTest::newRow("name of 255 bytes") << Place::NewFile << QString(251, u'n') + QStringLiteral(".pdf") << 0 << 022 << 0644;
    }
    void keepsWhatWasSetOnTheFile()
    {
        QFETCH(Place, place);
        QFETCH(QString, name);
        QFETCH(int, earlierMode);
        QFETCH(int, umask);
        QFETCH(int, mode);
        // Links lead into "labels/", where the file they point to lives.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("labels")));
        const QString target = path(name);
        const QString real = place == Place::NewFile || place == Place::EarlierFile ? target : path("labels/real.pdf");
        if (place != Place::NewFile && place != Place::DanglingLink) {
            put(real, "the earlier bytes");
            QCOMPARE(::chmod(QFile::encodeName(real).constData(), mode_t(earlierMode)), 0);
        }
        const auto link = [](const QByteArray &to, const QString &at) { QCOMPARE(::symlink(to.constData(), QFile::encodeName(at).constData()), 0); };
        if (place == Place::LinkToFile || place == Place::DanglingLink)
            link("labels/real.pdf", target);
        if (place == Place::AbsoluteLink)
            link(QFile::encodeName(real), target);
        if (place == Place::LinkToLink) {
            link("real.pdf", path("labels/current.pdf"));
            link("labels/current.pdf", target);
        }
        const QStringList folderBefore = entries();
        const QStringList labelsBefore = folderEntries(path("labels"));

        const QString error = writeUnderUmask(target, umask);

        QCOMPARE(error, QString());
        QCOMPARE(fileBytes(target), QByteArray("the new bytes"));
        QCOMPARE(fileBytes(real), QByteArray("the new bytes"));
        QCOMPARE(modeOf(real), mode);
        QCOMPARE(QFileInfo(target).isSymLink(), place != Place::NewFile && place != Place::EarlierFile);
        QStringList expected = folderBefore;
        if (place == Place::NewFile) {
            expected << name;
            expected.sort();
        }
        QCOMPARE(entries(), expected);
        // nothing temporary beside the file written
        QCOMPARE(folderEntries(path("labels")), place == Place::DanglingLink ? QStringList{"real.pdf"} : labelsBefore);
    }

    // The temporary file is born open to its owner alone when it replaces a file, so that no
    // one the earlier file kept out (its group's members when the writer's group differs, say)
    // can open it and read, through that descriptor, the bytes written after. It then takes
    // the earlier file's owner, group and mode. The watch sees each file as it is created,
    // before the writer can set its mode.
    void temporaryFileBornNoMoreOpen_data()
    {
        QTest::addColumn<int>("earlierMode");  // -1: a new file
        QTest::addColumn<QString>("earlierOwner");  // "uid:gid"; empty: the writer's own
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("born");
        QTest::addColumn<int>("mode");  // of the file written
        QTest::newRow("earlier file at 0600") << 0600 << QString() << 022 << 0600 << 0600;
        QTest::newRow("earlier file at 0640") << 0640 << QString() << 022 << 0600 << 0640;
        QTest::newRow("earlier file at 0664, umask 077") << 0664 << QString() << 077 << 0600 << 0664;
        // a print run as root keeps the operator's label the operator's, and its group's
        QTest::newRow("earlier file of another user and group, 0640") << 0640 << "1500:4242" << 022 << 0600 << 0640;
        QTest::newRow("earlier file of another user and group, 0604") << 0604 << "1500:4242" << 022 << 0600 << 0604;
        QTest::newRow("new file, umask 022") << -1 << QString() << 022 << 0644 << 0644;
    }
    void temporaryFileBornNoMoreOpen()
    {
        QFETCH(int, earlierMode);
        QFETCH(QString, earlierOwner);
        QFETCH(int, umask);
        QFETCH(int, born);
        QFETCH(int, mode);
        if (!earlierOwner.isEmpty() && ::geteuid() != 0)
            QSKIP("giving files to other users needs root");
        const QString target = path(QStringLiteral("awb.pdf"));
        if (earlierMode >= 0) {
            put(target, "the earlier bytes");
            QVERIFY(earlierOwner.isEmpty() || chownTo(target, earlierOwner));
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(earlierMode)), 0);
        }
        const QString owner = ownerOf(target);
        QMap<QString, int> modes;
        QString error;
        {
            OpeningWatch watch(m_dir.path());
            if (!watch.unavailable().isEmpty())
                QSKIP(qPrintable(watch.unavailable()));
            error = writeUnderUmask(target, umask);
            modes = watch.modesAtFirstOpening();
        }
        QCOMPARE(error, QString());
        // the temporary file is the one file opened in the folder
        QCOMPARE(modes.size(), 1);
        QVERIFY2(modes.firstKey().startsWith(QLatin1String(".wzubawb-")), qPrintable(modes.firstKey()));
        QCOMPARE(QString::number(modes.first(), 8), QString::number(born, 8));
        QCOMPARE(fileBytes(target), QByteArray("the new bytes"));
        QCOMPARE(modeOf(target), mode);
        if (earlierMode >= 0)
            QCOMPARE(ownerOf(target), owner);
        QCOMPARE(entries(), QStringList{"awb.pdf"});
    }

    // The access ACL of a file written again is exactly the earlier file's, and none where it
    // had none: the folder's default ACL, which a new file takes, adds nothing to it.
    void keepsTheAccessAcl_data()
    {
        QTest::addColumn<QString>("folderDefault");  // the folder's default ACL; empty: none
        QTest::addColumn<bool>("earlier");  // an earlier file at 0600
        QTest::addColumn<QString>("earlierAcl");  // empty: none
        QTest::addColumn<QString>("acl");  // of the file written
        QTest::addColumn<int>("mode");
        const QString oneMoreReader = QStringLiteral("u::rw-,u:1700:r--,g::---,m::r--,o::---");
        const QString folderDefault = QStringLiteral("u::rwx,u:1800:rw-,g::r-x,m::rwx,o::---");
        QTest::newRow("earlier ACL naming one more reader") << QString() << true << oneMoreReader << oneMoreReader << 0640;
        QTest::newRow("earlier ACL, folder default naming another") << folderDefault << true << oneMoreReader << oneMoreReader << 0640;
        QTest::newRow("no earlier ACL, folder with a default ACL") << folderDefault << true << QString() << QString() << 0600;
        // a new file is made as any file is: the folder's default ACL, masked by its mode
        QTest::newRow("new file, folder with a default ACL")
            << folderDefault << false << QString() << QStringLiteral("u::rw-,u:1800:rw-,g::r-x,m::rw-,o::---") << 0660;
    }
    void keepsTheAccessAcl()
    {
        QFETCH(QString, folderDefault);
        QFETCH(bool, earlier);
        QFETCH(QString, earlierAcl);
        QFETCH(QString, acl);
        QFETCH(int, mode);
        const QString target = path(QStringLiteral("awb.pdf"));
        if (earlier) {
            put(target, "the earlier bytes");
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0600), 0);
        }
        int error = earlierAcl.isEmpty() ? 0 : setAcl(target, earlierAcl);
        if (error == 0 && !folderDefault.isEmpty())
            error = setAcl(m_dir.path(), folderDefault, true);
        if (error == ENOTSUP)
            QSKIP(qPrintable(noAclSkip()));
        QCOMPARE(error, 0);

        QCOMPARE(writeUnderUmask(target, 022), QString());

        QCOMPARE(fileBytes(target), QByteArray("the new bytes"));
        QCOMPARE(accessAclOf(target), acl);
        QCOMPARE(QString::number(modeOf(target), 8), QString::number(mode, 8));
        QCOMPARE(entries(), QStringList{"awb.pdf"});
    }

    // An operator may give a file only a group they belong to. Where the earlier group cannot
    // be given, the file's group is the writer's, and it gets no more than others had on the
    // earlier file: with an ACL, the group's own entry is cut, the mask and named readers stay.
    void cutsTheGroupItMayNotGive_data()
    {
        QTest::addColumn<QString>("earlierOwner");  // the writer is 1600:100
        QTest::addColumn<int>("earlierMode");
        QTest::addColumn<QString>("earlierAcl");  // empty: none
        QTest::addColumn<QString>("owner");  // of the file written
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("acl");
        QTest::newRow("own file, group 4242, 0640") << "1600:4242" << 0640 << QString() << "1600:100" << 0600 << QString();
        QTest::newRow("own file, group 4242, 0664") << "1600:4242" << 0664 << QString() << "1600:100" << 0644 << QString();
        QTest::newRow("own file, the writer's group, 0640") << "1600:100" << 0640 << QString() << "1600:100" << 0640 << QString();
        // the owner cannot be given either: the writer's own bits are the earlier owner's
        QTest::newRow("another user's file, group 4242, 0640") << "1500:4242" << 0640 << QString() << "1600:100" << 0600 << QString();
        QTest::newRow("own file, group 4242, ACL with a named reader")
            << "1600:4242" << 0640 << "u::rw-,u:1700:r--,g::r--,m::r--,o::---" << "1600:100" << 0640
            << "u::rw-,u:1700:r--,g::---,m::r--,o::---";
    }
    void cutsTheGroupItMayNotGive()
    {
        QFETCH(QString, earlierOwner);
        QFETCH(int, earlierMode);
        QFETCH(QString, earlierAcl);
        QFETCH(QString, owner);
        QFETCH(int, mode);
        QFETCH(QString, acl);
        if (::geteuid() != 0)
            QSKIP("giving files to other users needs root");
        // the writer replaces the file in a folder it may write to
        QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
        const QString target = path(QStringLiteral("awb.pdf"));
        put(target, "the earlier bytes");
        QVERIFY(chownTo(target, earlierOwner));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(earlierMode)), 0);
        if (!earlierAcl.isEmpty()) {
            const int error = setAcl(target, earlierAcl);
            if (error == ENOTSUP)
                QSKIP(qPrintable(noAclSkip()));
            QCOMPARE(error, 0);
        }

        const OtherUserRun run = asOtherUser(1600, 100, [&] { return writeUnderUmask(target, 022); });

        if (!run.unavailable.isEmpty())
            QSKIP(qPrintable(run.unavailable));
        QCOMPARE(run.result, QString());
        QCOMPARE(fileBytes(target), QByteArray("the new bytes"));
        QCOMPARE(ownerOf(target), owner);
        QCOMPARE(QString::number(modeOf(target), 8), QString::number(mode, 8));
        QCOMPARE(accessAclOf(target), acl);
        QCOMPARE(entries(), QStringList{"awb.pdf"});
    }

    // A name that leads to anything but a regular file is refused: the pipe, device, socket or
    // folder stays as it was, and nothing is left beside it.
    void refusesWhatIsNotAFile_data()
    {
        QTest::addColumn<Thing>("thing");
        QTest::addColumn<bool>("throughALink");
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a pipe") << Thing::Pipe << true << "a named pipe";
        QTest::newRow("link to a folder") << Thing::Folder << true << "a folder";
        QTest::newRow("link to a socket") << Thing::Socket << true << "a socket";
        QTest::newRow("link to a device") << Thing::Device << true << "a device";
        QTest::newRow("pipe under the name") << Thing::Pipe << false << "a named pipe";
        QTest::newRow("folder under the name") << Thing::Folder << false << "a folder";
    }
    void refusesWhatIsNotAFile()
    {
        QFETCH(Thing, thing);
        QFETCH(bool, throughALink);
        QFETCH(QString, kind);
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("labels")));
        const QString target = path(QStringLiteral("awb.pdf"));
        const QString real = throughALink ? path(QStringLiteral("labels/current")) : target;
        if (const QString why = make(thing, real); !why.isEmpty())
            QSKIP(qPrintable(why));
        if (throughALink)
            QCOMPARE(::symlink("labels/current", QFile::encodeName(target).constData()), 0);
        const unsigned type = typeOf(real);
        const QStringList folderBefore = entries();
        const QStringList labelsBefore = folderEntries(path("labels"));

        const QString error = errorOf([&] { writeWholeFile(target, "the new bytes"); });

        QCOMPARE(error, QStringLiteral("Cannot write file %1: %2 is %3, not a regular file")
                            .arg(target, throughALink ? real : QStringLiteral("it"), kind));
        QCOMPARE(typeOf(real), type);
        if (throughALink)
            QCOMPARE(QFileInfo(target).symLinkTarget(), real);
        if (thing == Thing::Folder)
            QCOMPARE(folderContents(real), QStringList{"inside.txt=kept"});
        QCOMPARE(entries(), folderBefore);
        QCOMPARE(folderEntries(path("labels")), labelsBefore);
    }

    void refusedWriteLeavesTheEarlierFile_data()
    {
        QTest::addColumn<QByteArray>("earlier");  // empty: no earlier file
        QTest::addColumn<int>("size");
        for (const int size : {100, 20000, 1000000}) {
            QTest::addRow("no earlier file, %d bytes", size) << QByteArray() << size;
            QTest::addRow("earlier file, %d bytes", size) << QByteArray("the earlier bytes, more than the limit allows: ") + QByteArray(100, 'e') << size;
        }
    }
    void refusedWriteLeavesTheEarlierFile()
    {
        QFETCH(QByteArray, earlier);
        QFETCH(int, size);
        const QString target = path(QStringLiteral("zubmob.json"));
        if (!earlier.isEmpty())
            put(target, earlier);
        const QStringList before = entries();
        QString error;
        {
            const FileSizeLimit full(limit);
            error = errorOf([&] { writeWholeFile(target, QByteArray(size, 'n')); });
        }
        QCOMPARE(error, QStringLiteral("Cannot write file %1: File too large").arg(target));
        QCOMPARE(entries(), before);
        if (!earlier.isEmpty())
            QCOMPARE(fileBytes(target), earlier);
    }

    // As a reply's body arrives: piece by piece through QIODevice::write(). A refused piece
    // fails the device, and the file that misses it is never committed.
    void refusedPieceFailsTheDevice_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("dropped") << false;
        QTest::newRow("committed after the refusal") << true;
    }
    void refusedPieceFailsTheDevice()
    {
        QFETCH(bool, commit);
        put(path("awb.pdf"), "earlier label");
        QString failure;
        QString commitError;
        {
            WholeFile file(path("awb.pdf"));
            {
                const FileSizeLimit full(limit);
                file.create();
                QCOMPARE(file.write(QByteArray(40, 'a')), qint64(40));
                QCOMPARE(file.write(QByteArray(40, 'b')), qint64(-1));
            }
            failure = file.errorString();
            if (commit)
                commitError = errorOf([&] { file.commit(); });
        }
        const QString tooLarge = QStringLiteral("Cannot write file %1: File too large").arg(path("awb.pdf"));
        QCOMPARE(failure, tooLarge);
        QCOMPARE(commitError, commit ? tooLarge : QString());
        QCOMPARE(fileBytes(path("awb.pdf")), QByteArray("earlier label"));
        QCOMPARE(entries(), QStringList{"awb.pdf"});
    }

    void droppedOrDiscardedLeavesTheEarlierFile()
    {
        put(path("awb.pdf"), "earlier label");
        {
            WholeFile file(path("awb.pdf"));
            file.writeAll("half a label");
            QCOMPARE(entries().size(), 2);  // the temporary file beside it
        }
        QCOMPARE(fileBytes(path("awb.pdf")), QByteArray("earlier label"));
        WholeFile file(path("awb.pdf"));
        file.writeAll("half a label");
        file.discard();
        // A commit after the discard puts no empty file in place of the earlier one.
        QCOMPARE(errorOf([&] { file.commit(); }),
                 QStringLiteral("Cannot write file %1: nothing was written to be put in place").arg(path("awb.pdf")));
        QCOMPARE(entries(), QStringList{"awb.pdf"});
        QCOMPARE(fileBytes(path("awb.pdf")), QByteArray("earlier label"));
    }

    void missingFolderFails()
    {
        const QString missing = path(QStringLiteral("no such folder/awb.pdf"));
        QCOMPARE(errorOf([&] { writeWholeFile(missing, "x"); }),
                 QStringLiteral("Cannot write file %1: No such file or directory").arg(missing));
    }

    // The remembered login names: a refused save leaves the names saved before, readable.
    void refusedDatasetSaveKeepsTheSavedRows()
    {
        MemTable table;
        table.addColumn(QStringLiteral("company"), QMetaType::QString, 100);
        table.open();
        table.append();
        table.setValue(QStringLiteral("company"), QStringLiteral("Firma Unu"));
        const QString file = path(QStringLiteral("zubmob.json"));
        table.saveToFile(file);

        table.setValue(QStringLiteral("company"), QStringLiteral("Firma Doi, with a name long enough to pass the limit"));
        QString error;
        {
            const FileSizeLimit full(limit);
            error = errorOf([&] { table.saveToFile(file); });
        }
        QCOMPARE(error, QStringLiteral("Cannot write file %1: File too large").arg(file));
        MemTable loaded;
        loaded.addColumn(QStringLiteral("company"), QMetaType::QString, 100);
        loaded.open();
        loaded.loadFromFile(file);
        QCOMPARE(loaded.value(QStringLiteral("company")).toString(), QStringLiteral("Firma Unu"));
        QCOMPARE(entries(), QStringList{"zubmob.json"});
    }
};

QTEST_GUILESS_MAIN(WholeFileTest)
#include "tst_wholefile.moc"
