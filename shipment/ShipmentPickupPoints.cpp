/*
 * Sets up and runs the queries that list a courier's web-service accounts for a shipment form. For
 * SameDay and NemoExpres, one parameterised query pairs the document's source warehouse with the
 * courier's accounts and flags the account of the same work point. That query takes its keys from
 * dsJsonDoc's current row, so it must run after the documents query. FanCourier uses two queries
 * instead: fanCourierImplicitAccount opens, reads and closes a lookup of the warehouse's account
 * name, and runFanCourierAccounts then moves to that name in the full account list.
 */
#include "shipment/ShipmentPickupPoints.h"

#include "login/u_dmCon.h"
#include "platform/db/PgQuery.h"

namespace
{
    QString pickupPointsSql(const QString &courier)
    {
        // Only the exact text NemoExpres adds nume_eu and selects NemoExpres accounts; any other
        // value selects SameDay accounts.
        const bool nemo = courier == QLatin1String("NemoExpres");
        QString sql = QStringLiteral("select firma_servicii_web.client_den,\n"
                                     "firma_servicii_web.client_id,\n"
                                     "firma_servicii_web.user_name,\n"
                                     "firma_servicii_web.user_pass,\n"
                                     "firma_servicii_web.protocol_transmisie,\n"
                                     "firma_servicii_web.adresa_ip,\n"
                                     "firma_servicii_web.id_eu,\n");
        if (nemo)
            sql += QStringLiteral("firma_servicii_web.nume_eu,\n");
        // The inner join condition tests firma alone, so every account of the courier is paired
        // with the matching document row. implicit is true only where the account's work point
        // equals the warehouse's; with no source warehouse the comparison is NULL and gives false.
        // Descending order puts true rows first. A document key that matches no doc row gives an
        // empty list.
        sql += QStringLiteral("case when firma_servicii_web.eu_punct_lucru = magazie.eu_punct_lucru then true else false end as implicit\n"
                              "from doc left outer join magazie on doc.magazie_sursa = magazie.magazie\n"
                              "inner join firma_servicii_web on firma_servicii_web.firma = '%1'\n"
                              "where data_doc = :pDataDoc\n"
                              "and tip_doc  = :pTipDoc\n"
                              "and nr_doc   = :pNrDoc\n"
                              "order by implicit desc,\n"
                              "client_den\n"
                              ";")
                   .arg(nemo ? QStringLiteral("NemoExpres") : QStringLiteral("SameDay"));
        return sql;
    }
}

void definePickupPoints(PgQuery &dsFirmaServiciiWeb, const QString &courier)
{
    dsFirmaServiciiWeb.setObjectName(QStringLiteral("dsFirmaServiciiWeb"));
    // The accounts are read on the company connection conZub.
    dsFirmaServiciiWeb.setConnection(&dmCon->conZub);
    dsFirmaServiciiWeb.setSql(pickupPointsSql(courier));
}

void runPickupPoints(PgQuery &dsFirmaServiciiWeb, PgQuery &dsJsonDoc)
{
    // data_doc is passed as its raw value so it keeps its type; the type and number are passed as
    // text.
    dsFirmaServiciiWeb.setParam(QStringLiteral("pDataDoc"), dsJsonDoc.field(QStringLiteral("data_doc")).value());
    dsFirmaServiciiWeb.setParam(QStringLiteral("pTipDoc"), dsJsonDoc.field(QStringLiteral("tip_doc")).asString());
    dsFirmaServiciiWeb.setParam(QStringLiteral("pNrDoc"), dsJsonDoc.field(QStringLiteral("nr_doc")).asString());
    dsFirmaServiciiWeb.openOrRefresh();
}

QList<GridColumn> pickupPointColumns(const QString &courier)
{
    if (courier == QLatin1String("NemoExpres"))
        return {GridColumn(QStringLiteral("client_den"), QStringLiteral("client_den"), 80, true),
                GridColumn(QStringLiteral("client_id"), QStringLiteral("client_id"), 60, true),
                GridColumn(QStringLiteral("nume_eu"), QStringLiteral("nume_eu"), 200, true)};
    // Any courier other than NemoExpres gets the single client_den column: 170 wide for SameDay
    // and 180 for any other value, such as "Fan Courier".
    const int width = courier == QLatin1String("SameDay") ? 170 : 180;
    return {GridColumn(QStringLiteral("client_den"), QStringLiteral("client_den"), width, true)};
}

void defineFanCourierAccounts(PgQuery &dsFirmaServiciiWeb, PgQuery &dsFirmaServiciiWebImplicit)
{
    dsFirmaServiciiWeb.setObjectName(QStringLiteral("dsFirmaServiciiWeb"));
    dsFirmaServiciiWeb.setConnection(&dmCon->conZub);
    // The Fan Courier account list takes no parameters and does not depend on the document.
    dsFirmaServiciiWeb.setSql(QStringLiteral(
        "select client_den, client_id, user_name, user_pass, protocol_transmisie, adresa_ip from firma_servicii_web "
        "where firma = 'Fan Courier' order by client_den;"));
    dsFirmaServiciiWeb.setFieldRequired(QStringLiteral("client_id"), true);
    dsFirmaServiciiWeb.setFieldRequired(QStringLiteral("user_name"), true);

    dsFirmaServiciiWebImplicit.setObjectName(QStringLiteral("dsFirmaServiciiWebImplicit"));
    dsFirmaServiciiWebImplicit.setConnection(&dmCon->conZub);
    // The left joins keep a row for a matching document even when its warehouse, or that
    // warehouse's Fan Courier account, is missing; client_den is then NULL. When several accounts
    // share the work point, several rows come back and the caller reads the first row of the
    // result.
    dsFirmaServiciiWebImplicit.setSql(QStringLiteral(
        "select firma_servicii_web.client_den from doc left outer join magazie on doc.magazie_sursa = magazie.magazie "
        "left outer join firma_servicii_web on magazie.eu_punct_lucru = firma_servicii_web.eu_punct_lucru "
        "and firma_servicii_web.firma = 'Fan Courier' where data_doc = :pDataDoc and tip_doc = :pTipDoc "
        "and nr_doc = :pNrDoc order by data_doc, tip_doc, nr_doc;"));
    dsFirmaServiciiWebImplicit.setFieldReadOnly(QStringLiteral("client_den"), true);
}

QString fanCourierImplicitAccount(PgQuery &dsFirmaServiciiWebImplicit, const QVariant &dataDoc, const QString &tipDoc,
                                  const QString &nrDoc)
{
    // Closing before binding, and again after reading, leaves the lookup closed between calls.
    // Only the proposed name outlives each call.
    dsFirmaServiciiWebImplicit.close();
    dsFirmaServiciiWebImplicit.setParam(QStringLiteral("pDataDoc"), dataDoc);
    dsFirmaServiciiWebImplicit.setParam(QStringLiteral("pTipDoc"), tipDoc);
    dsFirmaServiciiWebImplicit.setParam(QStringLiteral("pNrDoc"), nrDoc);
    dsFirmaServiciiWebImplicit.open();
    const QString proposed = dsFirmaServiciiWebImplicit.field(QStringLiteral("client_den")).asString();
    dsFirmaServiciiWebImplicit.close();
    return proposed;
}

void runFanCourierAccounts(PgQuery &dsFirmaServiciiWeb, const QString &proposed)
{
    dsFirmaServiciiWeb.openOrRefresh();
    // The list is opened or refreshed first, so locate searches the current rows.
    dsFirmaServiciiWeb.locate({QStringLiteral("client_den")}, {proposed});
}
