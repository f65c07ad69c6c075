#include <QApplication>

#include "app/startup.h"
#include "app/u_wZubAwbMenu.h"

int main(int argc, char *argv[])
{
    registerUnits();
    QApplication application(argc, argv);
    createApplicationInstances();
    wZubAwbMenu->show();
    return application.exec();
}
