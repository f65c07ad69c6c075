#include <exception>

#include <QApplication>
#include <QMessageBox>

#include "app/ApplicationInstances.h"
#include "app/startup.h"
#include "app/u_wZubAwbMenu.h"
#include "platform/core/FileSizeLimitSignal.h"
#include "platform/core/StopSignals.h"

int main(int argc, char *argv[])
{
    registerUnits();
    QApplication application(argc, argv);
    // Destroys the windows and data modules, in reverse creation order, before the application.
    const ApplicationInstances instances;
    quitOnStopSignals();
    ignoreFileSizeLimitSignal();
    try {
        createApplicationInstances();
    } catch (const std::exception &e) {
        // A failure while the windows are created ends the program with its message.
        QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromUtf8(e.what()));
        return 1;
    }
    wZubAwbMenu->show();
    return application.exec();
}
