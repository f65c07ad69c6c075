/*
 * Builds the remarks lookup on the main connection. fc_observatii is ordered by remark and shown
 * in one grid column, and FormShow opens it or refreshes it.
 */
#include "shipment/u_wObservatii.h"

#include "login/u_dmCon.h"

TwObservatii *wObservatii = nullptr;

TwObservatii::TwObservatii(QWidget *parent)
    : LookupForm(QStringLiteral("wObservatii"), 367, 391, QStringLiteral("Observatii"), QString(), parent)
{
    dsFcObservatii.setObjectName(QStringLiteral("dsFcObservatii"));
    dsFcObservatii.setConnection(&dmCon->conZub);
    dsFcObservatii.setSql(QStringLiteral("select * from fc_observatii order by observatie;"));
    dsFcObservatii.setFieldOrder({QStringLiteral("observatie")});
    // observatie is the one field this lookup orders by and shows, and it is the one marked
    // required.
    dsFcObservatii.setFieldRequired(QStringLiteral("observatie"), true);
    bindGrid(&dsFcObservatii, {GridColumn(QStringLiteral("observatie"), QString(), 350)});
}

void TwObservatii::FormShow()
{
    dsFcObservatii.openOrRefresh();
}
