/*
 * Decides whether a document may get an AWB and refuses those that may not. awbRefusal runs the
 * checks in a fixed order on a key and on fields the caller supplies. Its two origin checks reuse
 * the shared dmAWB.dsVerifFactGenerata query, each with its own statement.
 * refuseDocumentsBarredFromAwb reads each key's fields afresh through dmAWB.dsVerifDoc and throws
 * on the first refusal, with the document's title appended.
 */
#include "documents/DocumentChecks.h"

#include <QLocale>

#include "awb/u_dmAWB.h"
#include "platform/core/AppError.h"
#include "platform/core/DocumentKey.h"

namespace
{
    // Matches doc_creare rows that name an AVZ_C as the source of the document; its parameter
    // names are the three that invoiceOriginFound sets.
    const QString kVerifDocCreare = QStringLiteral(
        "select data_doc_sursa as data_doc,tip_doc_sursa as tip_doc,nr_doc_sursa as nr_doc from doc_creare "
        "where data_doc=:pdata_doc and tip_doc=:ptip_doc and nr_doc=:pnr_doc  and tip_doc_sursa='AVZ_C'");
    const QString kVerifTipDocInitial = QStringLiteral(
        "select distinct data_doc,tip_doc,nr_doc  from doc_poz  where data_doc=:pdata_doc and tip_doc=:ptip_doc "
        "and nr_doc=:pnr_doc and tip_doc_initial='AVZ_C'");

    // Whether the invoice-origin statement finds a row for the document.
    bool invoiceOriginFound(const QString &statement, const DocumentKey &key)
    {
        PgQuery &verif = dmAWB->dsVerifFactGenerata;
        // The query is shared, so it is closed first to let a new statement replace whichever one
        // ran last.
        verif.close();
        verif.setSql(statement);
        verif.setParam(QStringLiteral("pdata_doc"), key.dataDoc);
        verif.setParam(QStringLiteral("ptip_doc"), key.tipDoc);
        verif.setParam(QStringLiteral("pnr_doc"), key.nrDoc);
        verif.open();
        return !verif.isEmpty();
    }

    // The fields of the checks as doc holds them now; a document no longer there has neither.
    DocumentCheckFields readCheckFields(const DocumentKey &key)
    {
        // Only the parameters are set here, because dsVerifDoc keeps its own statement; closing it
        // after reading leaves it closed for its next user.
        PgQuery &doc = dmAWB->dsVerifDoc;
        doc.close();
        doc.setParam(QStringLiteral("pDataDoc"), key.dataDoc);
        doc.setParam(QStringLiteral("pTipDoc"), key.tipDoc);
        doc.setParam(QStringLiteral("pNrDoc"), key.nrDoc);
        doc.open();
        DocumentCheckFields fields;
        if (!doc.isEmpty()) {
            fields.anulat = !doc.field(QStringLiteral("data_anulare")).isNull();
            fields.tipDocBaza = doc.field(QStringLiteral("tip_doc_baza")).asString();
        }
        doc.close();
        return fields;
    }

    // "FactCI nr. F1 din 05.03.2024", the date in the locale's short form.
    QString documentTitle(const DocumentKey &key)
    {
        return key.tipDoc + QStringLiteral(" nr. ") + key.nrDoc + QStringLiteral(" din ") +
               QLocale().toString(key.dataDoc, QLocale::ShortFormat);
    }
}

QString awbRefusal(const DocumentKey &key, const DocumentCheckFields &fields)
{
    if (fields.anulat)
        return QStringLiteral("Document anulat, nu se trimite AWB!");
    // Any other type that is not cancelled passes, so only invoices reach the origin checks below.
    if (key.tipDoc != QLatin1String("FactCI"))
        return {};
    if (fields.tipDocBaza == QLatin1String("RepServ"))
        return QStringLiteral("Nu se admite emitere AWB! Factura este generata din RepServ (tip_doc_baza)");
    // The field check runs before the two queries, which run only when it passes; the first query
    // that finds a row decides the message.
    if (invoiceOriginFound(kVerifDocCreare, key))
        return QStringLiteral("Nu se admite AWB! Factura este generata din AVZ_C (doc_creare)");
    if (invoiceOriginFound(kVerifTipDocInitial, key))
        return QStringLiteral("Nu se admite AWB! Factura este generata din AVZ_C (tip_doc_initial)");
    return {};
}

void refuseDocumentsBarredFromAwb(const QList<DocumentKey> &keys)
{
    for (const DocumentKey &key : keys) {
        const QString refusal = awbRefusal(key, readCheckFields(key));
        if (!refusal.isEmpty())
            throw AppError(refusal + QStringLiteral(" Documentul: ") + documentTitle(key));
    }
}
