#pragma once

#include <QList>
#include <QString>

struct DocumentKey;

// What the document checks read of a document beside its key.
struct DocumentCheckFields
{
    bool anulat = false;  // data_anulare is set
    QString tipDocBaza;   // the type of its base document
};

// The checks that keep a document from getting an AWB, in their order: a cancelled document;
// for an invoice ("FactCI") only, one made from a service report (its base document a
// "RepServ"), then one made from a delivery note as doc_creare records it, then as its
// positions' tip_doc_initial carry it. Returns the message of the first check that fails,
// or an empty text when the document may get an AWB. The two delivery-note checks run
// dmAWB.dsVerifFactGenerata, which stays open with the last statement it ran.
QString awbRefusal(const DocumentKey &key, const DocumentCheckFields &fields);

// Runs the checks on each document in the given order, its fields read from doc, and raises
// the first refusal with the document's type, number and date after the check's message.
void refuseDocumentsBarredFromAwb(const QList<DocumentKey> &keys);
