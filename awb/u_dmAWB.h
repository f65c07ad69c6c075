#pragma once

#include <QObject>

#include "platform/db/PgQuery.h"
#include "platform/db/PgSQL.h"

// The statements of the AWB register: what may still be shipped, the document checks,
// recording an AWB and marking its positions, the courier status, and the company
// database's own functions that total a shipment, record an AWB from a reply and remove one.
class TdmAWB : public QObject
{
    Q_OBJECT

public:
    explicit TdmAWB(QObject *parent = nullptr);

    PgQuery dsAwbPoz;
    PgQuery dsVerifFactGenerata;
    PgSQL cmdScrieAWB;
    PgSQL cmdActualizeazaDoc_poz;
    PgQuery dsDocFaraAwb;
    PgStoredProc o_awb_multi_doc_get_info_curier;
    PgStoredProc o_awb_multi_doc_scrie_awb;
    PgStoredProc o_awb_multi_doc_scrie_awb_dpd;
    PgStoredProc o_awb_sterge;
    PgStoredProc o_awb_multi_doc_scrie_awb_gen;
    PgSQL PgSQLScrieStatusAwb;
    // The cancellation and base-document type of one document, which the multi-document
    // list's own query does not carry, for the document checks of an issue.
    PgQuery dsVerifDoc;

    void dsDocFaraAwbFilterRecord(PgQuery *DataSet, bool &Accept);
};

extern TdmAWB *dmAWB;
