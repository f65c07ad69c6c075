#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/u_wZubAwbMenu.h"
#include "platform/ui/Form.h"

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
    }

    // Other windows left open do not keep the program alive once the main window closes.
    void closingTheMainWindowEndsTheProgram()
    {
        TwZubAwbMenu menu;
        Form listWindow;
        menu.show();
        listWindow.showNonModal();
        QTimer::singleShot(0, &menu, &QWidget::close);
        // Only a guard against a hanging run loop; the result is what counts.
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(99); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!menu.isVisible());
        QVERIFY(!listWindow.isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
