/*
 * Registers the report service's contract before the application object exists, then creates every
 * window and data module in a fixed order and runs the deferred links. The order is a rule: each
 * constructor may reach only the instances created above it, and destroyAll() deletes them
 * bottom-up.
 */
#include "app/startup.h"

#include "app/ApplicationInstances.h"
#include "app/u_wZubAwbMenu.h"
#include "awb/u_dmAWB.h"
#include "awb/u_fmxProcAWB.h"
#include "common/u_mFilterDs.h"
#include "documents/u_wAwbMultiDoc.h"
#include "documents/u_wAwbUnDoc.h"
#include "login/u_dmCon.h"
#include "login/u_mLogin.h"
#include "platform/ui/LateLinks.h"
#include "platform/ui/WaitCursor.h"
#include "reportws/ZubWebReportService.h"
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

// main() calls this before it constructs QApplication.
void registerUnits()
{
    ZubWebReportService::registerContract();
}

void createApplicationInstances()
{
    // Every request to a courier or the sound host shows that the program waits for it.
    WaitCursor::install();

    // Created first and therefore destroyed last; main() shows it once creation has succeeded.
    ApplicationInstances::create(wZubAwbMenu);
    ApplicationInstances::create(mLogin);
    // dmCon must come before dmAWB and fmxProcAWB, whose constructors take &dmCon->conZub. Moving
    // it below either one would dereference a null pointer.
    ApplicationInstances::create(dmCon);
    ApplicationInstances::create(wAwbMultiDoc);
    ApplicationInstances::create(wAwbFanCourierTrimite);
    ApplicationInstances::create(dmAWB);
    ApplicationInstances::create(fmxProcAWB);
    ApplicationInstances::create(wAwbUnDoc);
    ApplicationInstances::create(wAwbTrimite);
    ApplicationInstances::create(wLocalitateJudetTara);
    ApplicationInstances::create(wEuBanca);
    ApplicationInstances::create(wTipPlata);
    ApplicationInstances::create(wObservatii);
    ApplicationInstances::create(wAwbDpdTrimite);
    ApplicationInstances::create(mFilterDs);
    ApplicationInstances::create(wLocalitatiFan);
    ApplicationInstances::create(wAwbSamedayTrimite);
    // Every create() must stay above LateLinks::linkAll(), or a deferred step could find this
    // pointer still null.
    ApplicationInstances::create(wAwbNemoTrimite);

    // Links to instances created after the one that needs them.
    LateLinks::linkAll();
}
