#include "app/startup.h"

#include "app/u_wZubAwbMenu.h"
#include "awb/u_dmAWB.h"
#include "awb/u_fmxProcAWB.h"
#include "common/u_mFilterDs.h"
#include "login/u_dmCon.h"
#include "login/u_mLogin.h"
#include "reportws/ZubWebReportService.h"
#include "shipment/u_wAwbTrimite.h"
#include "shipment/u_wEuBanca.h"
#include "shipment/u_wLocalitateJudetTara.h"
#include "shipment/u_wLocalitatiFan.h"
#include "shipment/u_wObservatii.h"
#include "shipment/u_wTipPlata.h"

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
    // wAwbUnDoc
    wAwbTrimite = new TwAwbTrimite;
    wLocalitateJudetTara = new TwLocalitateJudetTara;
    wEuBanca = new TwEuBanca;
    wTipPlata = new TwTipPlata;
    wObservatii = new TwObservatii;
    // wAwbDpdTrimite
    mFilterDs = new TmFilterDs;
    wLocalitatiFan = new TwLocalitatiFan;
    // wAwbSamedayTrimite, wAwbNemoTrimite
}
