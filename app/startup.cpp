#include "app/startup.h"

#include "app/u_wZubAwbMenu.h"
#include "login/u_dmCon.h"
#include "login/u_mLogin.h"

void registerUnits()
{
}

void createApplicationInstances()
{
    wZubAwbMenu = new TwZubAwbMenu;
    mLogin = new TmLogin;
    dmCon = new TdmCon;
}
