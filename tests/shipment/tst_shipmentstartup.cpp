/*
 * Calls the application's start-up creation routine once and checks the global window pointers it
 * fills: each is non-null, carries its expected object name and is hidden. It then checks that the
 * register's data module exists and that the FanCourier form's service-type dataset is not open,
 * so creating the windows ran no query on it. The locale is pinned before the test and every
 * created instance is destroyed after it.
 */
#include <QTest>

#include "app/ApplicationInstances.h"
#include "app/startup.h"
#include "awb/u_dmAWB.h"
#include "shipment/u_wAwbFanCourierTrimite.h"
#include "shipment/u_wAwbTrimite.h"
#include "shipment/u_wEuBanca.h"
#include "shipment/u_wLocalitateJudetTara.h"
#include "shipment/u_wLocalitatiFan.h"
#include "shipment/u_wObservatii.h"
#include "shipment/u_wTipPlata.h"
#include "tests/support/TestFixture.h"

// The FanCourier windows exist once from start-up, none shown, none touching a database
// (the FanCourier form is created before the register's data module it sends through).
class ShipmentStartupTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { pinTestLocale(); }
    void cleanupTestCase() { ApplicationInstances::destroyAll(); }

    void createdAtStartUp()
    {
        // Fills the global pointers read below; the loop fails on the first one still null and
        // names it in the message.
        createApplicationInstances();
        const QList<QPair<QWidget *, QString>> windows{{wAwbFanCourierTrimite, "wAwbFanCourierTrimite"},
                                                        {wAwbTrimite, "wAwbTrimite"},
                                                        {wLocalitateJudetTara, "wLocalitateJudetTara"},
                                                        {wEuBanca, "wEuBanca"},
                                                        {wTipPlata, "wTipPlata"},
                                                        {wObservatii, "wObservatii"},
                                                        {wLocalitatiFan, "wLocalitatiFan"}};
        for (const auto &[window, name] : windows) {
            QVERIFY2(window, qPrintable(name));
            QCOMPARE(window->objectName(), name);
            QVERIFY(!window->isVisible());
        }
        QCOMPARE(wAwbTrimite->windowTitle(), QStringLiteral("wTrimiteAWB"));
        QVERIFY(dmAWB);
        QVERIFY(!wAwbFanCourierTrimite->dsFcTipServiciu.isActive());
    }
};

QTEST_MAIN(ShipmentStartupTest)
#include "tst_shipmentstartup.moc"
