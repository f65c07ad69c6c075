/*
 * Builds the FanCourier locality lookup on the nomenclature connection. A plain query, ordered by
 * locality, is shown as locality and county columns, and FormShow opens it or refreshes it.
 */
#include "shipment/u_wLocalitatiFan.h"

#include "login/u_dmCon.h"

TwLocalitatiFan *wLocalitatiFan = nullptr;

TwLocalitatiFan::TwLocalitatiFan(QWidget *parent)
    : LookupForm(QStringLiteral("wLocalitatiFan"), 384, 517, QStringLiteral("Localitati Fan Courier"),
                 QStringLiteral("Filtru - Localitati Fan Courier"), parent)
{
    dsLocalitatiFan.setObjectName(QStringLiteral("dsLocalitatiFan"));
    // The locality lists live in the nomenclature database.
    dsLocalitatiFan.setConnection(&dmCon->conZubGen);
    // Sorted by localitate, which is the grid's first column.
    dsLocalitatiFan.setSql(QStringLiteral("select * from localitate_fan order by localitate;"));
    dsLocalitatiFan.setFieldOrder({QStringLiteral("localitate"), QStringLiteral("judet")});
    bindGrid(&dsLocalitatiFan,
             {GridColumn(QStringLiteral("localitate"), QString(), 200), GridColumn(QStringLiteral("judet"), QString(), 150)});
}

void TwLocalitatiFan::FormShow()
{
    dsLocalitatiFan.openOrRefresh();
}
