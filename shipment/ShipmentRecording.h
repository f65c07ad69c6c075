#pragma once

#include <QString>

class PgStoredProc;

// Records an AWB that a courier has issued, through a database function of dmAWB whose
// parameters the caller has set. A failure of the database after the courier's acceptance
// names the courier's raw reply beside the database's message, so that the issued AWB is
// not lost without a word.
//
// How a form uses it (DPD):
//   dmAWB->o_awb_multi_doc_scrie_awb_dpd.setParam(...);  // every parameter
//   recordIssuedAwb(dmAWB->o_awb_multi_doc_scrie_awb_dpd, QStringLiteral("DPD"), reply);
void recordIssuedAwb(PgStoredProc &function, const QString &courier, const QString &reply);
