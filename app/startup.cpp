#include "app/startup.h"

#include "app/ApplicationInstances.h"
#include "app/u_wZubAwbMenu.h"
#include "awb/u_dmAWB.h"
#include "awb/u_fmxProcAWB.h"
#include "common/u_mFilterDs.h"
#include "documents/u_wAwbUnDoc.h"
#include "login/u_dmCon.h"
#include "login/u_mLogin.h"
#include "reportws/ZubWebReportService.h"

void registerUnits()
{
    ZubWebReportService::registerContract();
}

void createApplicationInstances()
{
    ApplicationInstances::create(wZubAwbMenu);
    ApplicationInstances::create(mLogin);
    ApplicationInstances::create(dmCon);
    // wAwbMultiDoc, wAwbFanCourierTrimite
    ApplicationInstances::create(dmAWB);
    ApplicationInstances::create(fmxProcAWB);
    ApplicationInstances::create(wAwbUnDoc);
    // wAwbTrimite, wLocalitateJudetTara, wEuBanca, wTipPlata, wObservatii, wAwbDpdTrimite
    ApplicationInstances::create(mFilterDs);
    // wLocalitatiFan, wAwbSamedayTrimite, wAwbNemoTrimite

    // Links to instances created after the one that needs them.
    ApplicationInstances::linkAll();
}
