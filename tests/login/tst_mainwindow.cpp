#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/u_wZubAwbMenu.h"
#include "platform/ui/Form.h"
#include "platform/ui/ShowModal.h"

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
    }

    // While a window is shown modally, the operator cannot reach the window that showed it.
    void modalWindowBlocksTheMainWindow()
    {
        TwZubAwbMenu menu;
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QPushButton *button = menu.findChild<QPushButton *>(QStringLiteral("ButtonLogin"));
        QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        const QPoint centre = button->mapTo(&menu, button->rect().center());

        Form dialog;
        int result = -1;
        showModal(&dialog, [&result](int modalResult) { result = modalResult; });
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, centre);
        QCOMPARE(clicks, 0);

        dialog.close();
        QCOMPARE(result, int(mrCancel));
        QCOMPARE(dialog.windowModality(), Qt::NonModal);  // a later non-modal showing stays non-modal
        QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, centre);
        QCOMPARE(clicks, 1);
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
