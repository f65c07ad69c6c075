#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "platform/ui/DataSetTableModel.h"

class PgQuery;

// The pickup points (courier accounts) a shipment form offers; the current row is the account
// the send uses.
//
// SameDay and NemoExpres:
//   constructor:  definePickupPoints(dsFirmaServiciiWeb, QStringLiteral("SameDay"));  // or "NemoExpres"
//                 (new LinkGridToDataSource(&dsFirmaServiciiWeb, pickupPointColumns(QStringLiteral("SameDay")),
//                                           this))->bind(ui->Grid1);
//   FormShow:     runPickupPoints(dsFirmaServiciiWeb, dsJsonDoc);  // after runDocuments
// FanCourier:
//   constructor:  defineFanCourierAccounts(dsFirmaServiciiWeb, dsFirmaServiciiWebImplicit);
//                 grid: pickupPointColumns(QStringLiteral("Fan Courier"))
//   FormShow:     const QString proposed = fanCourierImplicitAccount(dsFirmaServiciiWebImplicit,
//                                                  paramDataDoc, paramTipDoc, paramNrDoc);
//                 ... runRecipient(...) ...
//                 runFanCourierAccounts(dsFirmaServiciiWeb, proposed);

// Every account of the courier ("SameDay" or "NemoExpres") with `implicit` true for the ones
// of the work point of the document's source warehouse; implicit accounts first, then by
// client_den. Parameters pDataDoc, pTipDoc, pNrDoc.
void definePickupPoints(PgQuery &dsFirmaServiciiWeb, const QString &courier);
// Runs it for the current (first) document of dsJsonDoc.
void runPickupPoints(PgQuery &dsFirmaServiciiWeb, PgQuery &dsJsonDoc);

// The account grid's columns: SameDay client_den 170; NemoExpres client_den 80, client_id 60,
// nume_eu 200; FanCourier client_den 180.
QList<GridColumn> pickupPointColumns(const QString &courier);

// FanCourier: all "Fan Courier" accounts by client_den (client_id and user_name required), and
// the lookup of the account of a document's source warehouse.
void defineFanCourierAccounts(PgQuery &dsFirmaServiciiWeb, PgQuery &dsFirmaServiciiWebImplicit);
// Runs the lookup for one document, reads its client_den (empty when none) and closes it.
QString fanCourierImplicitAccount(PgQuery &dsFirmaServiciiWebImplicit, const QVariant &dataDoc, const QString &tipDoc,
                                  const QString &nrDoc);
// Runs the account list and moves to the row whose client_den equals `proposed` exactly;
// without one the list stays on its first row.
void runFanCourierAccounts(PgQuery &dsFirmaServiciiWeb, const QString &proposed);
