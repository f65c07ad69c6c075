#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "platform/ui/DataSetTableModel.h"

class PgQuery;

// The documents of a shipment form's hand-over (dsJsonDoc), shared by the four forms.
//
// How a form uses it:
//   constructor:  defineDocumentsQuery(dsJsonDoc);
//                 (new LinkGridToDataSource(&dsJsonDoc, documentGridColumns(), this))->bind(ui->Grid2);
//   FormShow:     runDocuments(dsJsonDoc, paramDocumente);
//                 ... paramObservatii = documentRemarks(dsJsonDoc, QString(), i);  // DPD
//                 ... documentRemarks(dsJsonDoc, paramNrDocBaza, i);              // SameDay, NemoExpres
//                 EditObservatii->setText(fanCourierRemarks(...));                // FanCourier
//   send:         requireDocuments(dsJsonDoc);  // right after the ShipmentShowing check, before any token or request

// Sets the documents query up on the company connection: one row per element of the
// DocumentKey array in pJson, in the array's order, with the document's partner and work
// point, its customer order (data_cmdc, tip_cmdc, nr_cmdc, empty unless the base document is
// a "Cmd_C") and the work point of its source warehouse (magazie_punct_lucru).
void defineDocumentsQuery(PgQuery &dsJsonDoc);

// Runs it for a hand-over; afterwards the first document is the current row.
void runDocuments(PgQuery &dsJsonDoc, const QString &paramDocumente);

// The documents grid's columns: dataDoc, tipDoc, nrDoc, partener, partenerPL, magaziePL,
// dataCmdc, nrCmdc (read-only).
QList<GridColumn> documentGridColumns();

// The remarks of several documents: for each document from the first to the last, joined by
// ", ": tip_doc + " nr." + nr_doc + " din " + data_doc (short date) + " /nr.Cmd_C " + nr_cmdc
// + suffix. `count` receives the number of documents; the query is left on its last row.
QString documentRemarks(PgQuery &dsJsonDoc, const QString &suffix, int &count);

// The FanCourier form's one-document remarks:
// tip + " nr." + nr + " din " + date (short date) + " / nr.Cmd_C " + nrDocBaza.
QString fanCourierRemarks(const QDate &dataDoc, const QString &tipDoc, const QString &nrDoc, const QString &nrDocBaza);

// Refuses a send when the form's documents list holds no row.
void requireDocuments(PgQuery &dsJsonDoc);
