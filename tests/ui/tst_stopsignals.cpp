#include <csignal>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include "platform/core/StopSignals.h"

// A stop signal ends the event loop as a normal quit does: exec() returns 0 and the process
// lives on to its usual exit path.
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
};

QTEST_GUILESS_MAIN(StopSignalsTest)
#include "tst_stopsignals.moc"
