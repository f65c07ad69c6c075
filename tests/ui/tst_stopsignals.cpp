#include <csignal>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/core/FileSizeLimitSignal.h"
#include "platform/core/StopSignals.h"
#include "platform/core/WholeFile.h"
#include "tests/support/ErrorOf.h"

// A stop signal ends the event loop as a normal quit does: exec() returns 0 and the process
// lives on to its usual exit path. A file-size limit fails a write instead of ending it.
class StopSignalsTest : public QObject
{
    Q_OBJECT

private slots:
    void signalQuitsTheEventLoop_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void signalQuitsTheEventLoop()
    {
        QFETCH(int, signal);
        quitOnStopSignals();
        QTimer::singleShot(0, [signal] { raise(signal); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    // Under a file-size limit (ulimit -f) the write fails with its reason and the program
    // goes on; SIGXFSZ, whose default ends the process, is ignored from the start.
    void fileSizeLimitFailsTheWrite()
    {
        ignoreFileSizeLimitSignal();
        struct sigaction current{};
        QVERIFY(sigaction(SIGXFSZ, nullptr, &current) == 0);
        QVERIFY(current.sa_handler == SIG_IGN);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("awb.pdf"));
        rlimit previous{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &previous) == 0);
        rlimit lowered = previous;
        lowered.rlim_cur = 64;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &lowered) == 0);
        const QString error = errorOf([&] { writeWholeFile(path, QByteArray(1000, 'x')); });
        setrlimit(RLIMIT_FSIZE, &previous);
        QCOMPARE(error, QStringLiteral("Cannot write file %1: File too large").arg(path));
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
};

QTEST_GUILESS_MAIN(StopSignalsTest)
#include "tst_stopsignals.moc"
