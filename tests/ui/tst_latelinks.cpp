#include <QObject>
#include <QStringList>
#include <QTest>

#include "app/ApplicationInstances.h"
#include "platform/ui/LateLinks.h"

// The steps that link instances created out of order: each runs once, in the order
// registered, including one registered by another step; the owner's destroyAll() forgets
// the steps still waiting, so none runs against an instance that is gone.
class LateLinksTest : public QObject
{
    Q_OBJECT

private slots:
    void eachStepRunsOnceInOrder()
    {
        QStringList ran;
        LateLinks::whenAllExist([&ran] { ran << "grid"; });
        LateLinks::whenAllExist([&ran] {
            ran << "list";
            LateLinks::whenAllExist([&ran] { ran << "registered by list"; });
        });
        QVERIFY(ran.isEmpty());
        LateLinks::linkAll();
        QCOMPARE(ran, (QStringList{"grid", "list", "registered by list"}));
        LateLinks::linkAll();
        QCOMPARE(ran.size(), 3);
    }

    void destroyAllForgetsWaitingSteps()
    {
        bool ran = false;
        LateLinks::whenAllExist([&ran] { ran = true; });
        ApplicationInstances::destroyAll();
        LateLinks::linkAll();
        QVERIFY(!ran);
    }
};

QTEST_GUILESS_MAIN(LateLinksTest)
#include "tst_latelinks.moc"
