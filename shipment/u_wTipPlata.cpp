/*
 * Builds the payer-type lookup on the main connection. fc_tip_plata is ordered by tip_plata, which
 * is required and shown in a single grid column, and FormShow opens it or refreshes it.
 */
#include "shipment/u_wTipPlata.h"

#include "login/u_dmCon.h"

TwTipPlata *wTipPlata = nullptr;

TwTipPlata::TwTipPlata(QWidget *parent)
    : LookupForm(QStringLiteral("wTipPlata"), 275, 340, QStringLiteral("Tip plata"), QString(), parent)
{
    dsFcTipPlata.setObjectName(QStringLiteral("dsFcTipPlata"));
    dsFcTipPlata.setConnection(&dmCon->conZub);
    dsFcTipPlata.setSql(QStringLiteral("select * from fc_tip_plata order by tip_plata;"));
    dsFcTipPlata.setFieldOrder({QStringLiteral("tip_plata")});
    dsFcTipPlata.setFieldRequired(QStringLiteral("tip_plata"), true);
    bindGrid(&dsFcTipPlata, {GridColumn(QStringLiteral("tip_plata"), QString(), 250)});
}

void TwTipPlata::FormShow()
{
    dsFcTipPlata.openOrRefresh();
}
