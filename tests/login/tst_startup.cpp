/*
 * Every slot works on the one set of instances that initTestCase builds through
 * createApplicationInstances and that cleanupTestCase destroys, so state carries from slot to
 * slot. QtTest runs the slots in the order they are declared, and the last two rely on that order:
 * startsLoggedOut shows the menu window, and menuItemsShowTheSameListWindows clicks inside that
 * shown window. Login is imitated by swapping the menu's Layout1 and Layout2, so no connection is
 * ever opened. Controls are reached by object name through findControl.
 */
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include "app/ApplicationInstances.h"
#include "app/startup.h"
#include "app/u_wZubAwbMenu.h"
#include "awb/u_dmAWB.h"
#include "awb/u_fmxProcAWB.h"
#include "common/u_mFilterDs.h"
#include "documents/u_wAwbMultiDoc.h"
#include "documents/u_wAwbUnDoc.h"
#include "login/u_dmCon.h"
#include "login/u_mLogin.h"
#include "shipment/u_wAwbDpdTrimite.h"
#include "shipment/u_wAwbFanCourierTrimite.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "shipment/u_wAwbSamedayTrimite.h"
#include "shipment/u_wAwbTrimite.h"
#include "shipment/u_wEuBanca.h"
#include "shipment/u_wLocalitateJudetTara.h"
#include "shipment/u_wLocalitatiFan.h"
#include "shipment/u_wObservatii.h"
#include "shipment/u_wTipPlata.h"
#include "tests/support/FindControl.h"
#include "tests/support/TestFixture.h"

// The program's start-up: every window and data module once, in the creation order, none shown
// and none touching a database; the menu opens the same list windows every time.
class StartupTest : public QObject
{
    Q_OBJECT

private:
    // Clicks at the centre of the item's visual rectangle on the tree's viewport, which is the
    // widget that receives the mouse events. The item has to be on screen, since visualItemRect
    // gives an empty rectangle for an item that is not shown.
    static void clickMenuItem(QTreeWidgetItem *item)
    {
        QTreeWidget *tree = findControl<QTreeWidget>(wZubAwbMenu, "TreeView1");
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }

private slots:
    // The locale is pinned before any instance is created, so every window is built under it.
    void initTestCase()
    {
        pinTestLocale();
        createApplicationInstances();
    }

    // Runs once, after the last slot, because the instances are shared by all of them.
    void cleanupTestCase() { ApplicationInstances::destroyAll(); }

    void eighteenInstancesInTheCreationOrder()
    {
        const QList<QObject *> expected{
            wZubAwbMenu, mLogin, dmCon, wAwbMultiDoc, wAwbFanCourierTrimite, dmAWB, fmxProcAWB, wAwbUnDoc, wAwbTrimite,
            wLocalitateJudetTara, wEuBanca, wTipPlata, wObservatii, wAwbDpdTrimite, mFilterDs, wLocalitatiFan,
            wAwbSamedayTrimite, wAwbNemoTrimite};
        // Checked first, so that a global left unassigned is reported plainly and the objectName
        // calls below never go through a null pointer.
        QVERIFY(!expected.contains(nullptr));
        // Comparing the lists checks the count and the order together.
        QCOMPARE(ApplicationInstances::instances(), expected);
        // Each is found by its instance name.
        const QStringList names{"wZubAwbMenu", "mLogin", "dmCon", "wAwbMultiDoc", "wAwbFanCourierTrimite", "dmAWB",
                                "fmxProcAWB", "wAwbUnDoc", "wAwbTrimite", "wLocalitateJudetTara", "wEuBanca", "wTipPlata",
                                "wObservatii", "wAwbDpdTrimite", "mFilterDs", "wLocalitatiFan", "wAwbSamedayTrimite",
                                "wAwbNemoTrimite"};
        // names is index-aligned with expected, so each instance is checked against its own name.
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(expected[i]->objectName(), names[i]);
        // Only widgets can be visible; the data modules in the list are skipped.
        for (const QObject *instance : expected)
            if (instance->isWidgetType())
                QVERIFY2(!static_cast<const QWidget *>(instance)->isVisible(), qPrintable(instance->objectName()));
        // Nothing has touched a database before the login.
        QVERIFY(!dmCon->conZub.isConnected() && !dmCon->conZubMob.isConnected() && !dmCon->conZubGen.isConnected());
    }

    // The filter window tells its five callers apart by the names of the Filter button and its
    // ancestors up to the window.
    void filterCallersContextKeys_data()
    {
        QTest::addColumn<QWidget *>("caller");
        QTest::addColumn<QString>("key");
        QTest::newRow("wAwbUnDoc") << static_cast<QWidget *>(wAwbUnDoc) << "ButtonFilterLayoutHeaderwAwbUnDoc";
        QTest::newRow("wAwbMultiDoc") << static_cast<QWidget *>(wAwbMultiDoc) << "ButtonFilterLayout1wAwbMultiDoc";
        QTest::newRow("wEuBanca") << static_cast<QWidget *>(wEuBanca) << "ButtonFilterLayout1wEuBanca";
        QTest::newRow("wLocalitatiFan") << static_cast<QWidget *>(wLocalitatiFan) << "ButtonFilterLayout1wLocalitatiFan";
        QTest::newRow("wLocalitateJudetTara") << static_cast<QWidget *>(wLocalitateJudetTara)
                                              << "ButtonFilterLayout1wLocalitateJudetTara";
    }

    // Builds the key from the button's own name followed by the name of each ancestor, stopping at
    // the window or at a widget with no parent; for wAwbMultiDoc this gives "ButtonFilter" +
    // "Layout1" + "wAwbMultiDoc".
    void filterCallersContextKeys()
    {
        QFETCH(QWidget *, caller);
        QFETCH(QString, key);
        QWidget *widget = findControl<QWidget>(caller, "ButtonFilter");
        QString names = widget->objectName();
        while (!widget->isWindow() && widget->parentWidget()) {
            widget = widget->parentWidget();
            names += widget->objectName();
        }
        QCOMPARE(names, key);
    }

    // First slot to show the menu; waiting until it is exposed makes the later clicks land on a
    // mapped window.
    void startsLoggedOut()
    {
        wZubAwbMenu->show();
        QVERIFY(QTest::qWaitForWindowExposed(wZubAwbMenu));
        QVERIFY(findControl<QWidget>(wZubAwbMenu, "Layout1")->isVisible());
        QVERIFY(findControl<QWidget>(wZubAwbMenu, "ButtonLogin")->isVisible());
        QVERIFY(findControl<QWidget>(wZubAwbMenu, "Label2")->isVisible());
        // Layout2 holds the menu tree, so it stays hidden until login.
        QVERIFY(!findControl<QWidget>(wZubAwbMenu, "Layout2")->isVisible());
    }

    // A menu item shows its list window non-modally; a second click shows the same window.
    void menuItemsShowTheSameListWindows()
    {
        // Swapping the two layouts takes the place of a login, so the tree becomes clickable
        // without any connection.
        findControl<QWidget>(wZubAwbMenu, "Layout1")->hide();
        findControl<QWidget>(wZubAwbMenu, "Layout2")->show();
        clickMenuItem(wZubAwbMenu->TreeViewItemDocLivrabile);
        QVERIFY(wAwbUnDoc->isVisible());
        QVERIFY(!wAwbUnDoc->isModal());
        clickMenuItem(wZubAwbMenu->TreeViewEmiteAwb);
        QVERIFY(wAwbMultiDoc->isVisible());
        QVERIFY(!wAwbMultiDoc->isModal());
        // Opening a second list leaves the first one open.
        QVERIFY(wAwbUnDoc->isVisible());

        // Kept so that a window rebuilt after the hide would show up as a different pointer.
        QWidget *unDoc = wAwbUnDoc;
        wAwbUnDoc->hide();
        clickMenuItem(wZubAwbMenu->TreeViewItemDocLivrabile);
        // Clicked twice, so that the check below also covers a click on a list that is already
        // open.
        clickMenuItem(wZubAwbMenu->TreeViewItemDocLivrabile);
        QCOMPARE(wAwbUnDoc, unDoc);
        QVERIFY(wAwbUnDoc->isVisible());
        // Counting the visible top-level widgets named wAwbUnDoc catches a second copy that a
        // repeated click might create.
        const QList<QWidget *> lists = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(lists.begin(), lists.end(),
                               [](QWidget *w) { return w->isVisible() && w->objectName() == QLatin1String("wAwbUnDoc"); }),
                 1);
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
