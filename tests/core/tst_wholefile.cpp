#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/core/AppError.h"
#include "platform/core/WholeFile.h"
#include "platform/db/MemTable.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FileSizeLimit.h"

namespace
{
    constexpr rlim_t limit = 64;

    QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void put(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
}

// Files that land whole or not at all, also when the system refuses the bytes (a full disk;
// here a file-size limit).
class WholeFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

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
        QCOMPARE(bytesOf(path("f.bin")), bytes);
        QCOMPARE(entries(), QStringList{"f.bin"});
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
            QCOMPARE(bytesOf(target), earlier);
    }

    // As a reply's body arrives: piece by piece through QIODevice::write().
    void refusedPieceFailsTheDevice()
    {
        put(path("awb.pdf"), "earlier label");
        QString failure;
        {
            const FileSizeLimit full(limit);
            WholeFile file(path("awb.pdf"));
            file.create();
            QCOMPARE(file.write(QByteArray(40, 'a')), qint64(40));
            QCOMPARE(file.write(QByteArray(40, 'b')), qint64(-1));
            failure = file.errorString();
        }  // dropped without commit()
        QCOMPARE(failure, QStringLiteral("Cannot write file %1: File too large").arg(path("awb.pdf")));
        QCOMPARE(bytesOf(path("awb.pdf")), QByteArray("earlier label"));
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
        QCOMPARE(bytesOf(path("awb.pdf")), QByteArray("earlier label"));
        WholeFile file(path("awb.pdf"));
        file.writeAll("half a label");
        file.discard();
        // A commit after the discard puts no empty file in place of the earlier one.
        QCOMPARE(errorOf([&] { file.commit(); }),
                 QStringLiteral("Cannot write file %1: nothing was written to be put in place").arg(path("awb.pdf")));
        QCOMPARE(entries(), QStringList{"awb.pdf"});
        QCOMPARE(bytesOf(path("awb.pdf")), QByteArray("earlier label"));
    }

    void folderThatCannotTakeIt()
    {
        const QString missing = path(QStringLiteral("no such folder/awb.pdf"));
        QCOMPARE(errorOf([&] { writeWholeFile(missing, "x"); }),
                 QStringLiteral("Cannot write file %1: No such file or directory").arg(missing));
        QDir().mkpath(path("awb.html"));  // a folder stands under the name
        const QString error = errorOf([&] { writeWholeFile(path("awb.html"), "x"); });
        QVERIFY2(error.startsWith(QStringLiteral("Cannot write file %1: ").arg(path("awb.html"))), qPrintable(error));
        QCOMPARE(entries(), QStringList{"awb.html"});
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
