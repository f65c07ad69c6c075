#include "app/startup.h"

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
    wZubAwbMenu = new TwZubAwbMenu;
    mLogin = new TmLogin;
    dmCon = new TdmCon;
    // wAwbMultiDoc, wAwbFanCourierTrimite
    dmAWB = new TdmAWB;
    fmxProcAWB = new TfmxProcAWB;
    wAwbUnDoc = new TwAwbUnDoc;
    // wAwbTrimite, wLocalitateJudetTara, wEuBanca, wTipPlata, wObservatii, wAwbDpdTrimite
    mFilterDs = new TmFilterDs;
    // wLocalitatiFan, wAwbSamedayTrimite, wAwbNemoTrimite
}
