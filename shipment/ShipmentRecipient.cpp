/*
 * Loads one document's delivery-address row and copies it into a form's recipient edits.
 * defineRecipientQuery fixes the statement. runRecipient, or runRecipientOfCurrentDocument, binds
 * the document key and opens the query. prefillRecipient then reads the query's current row. The
 * address source for each row is chosen by adresa_dedusa through a table of column names, so the
 * three address kinds share one code path.
 */
#include "shipment/ShipmentRecipient.h"

#include <QLineEdit>

#include "login/u_dmCon.h"
#include "platform/db/PgQuery.h"

namespace
{
    QString recipientSql(bool withDeliveryModeDefault)
    {
        // The optional column carries its own trailing comma, so the statement is valid with or
        // without it.
        return QStringLiteral("select view_doc_adr_livrare.*,\n")
               + (withDeliveryModeDefault ? QStringLiteral("partener.mod_livrare_marfa_default,\n") : QString())
               + QStringLiteral("partener.da_nu_persoana_juridica\n"
                                "from view_doc_adr_livrare left outer join partener on view_doc_adr_livrare.partener = partener.partener\n"
                                "where data_doc = :data_doc\n"
                                "and tip_doc  = :tip_doc\n"
                                "and nr_doc   = :nr_doc\n"
                                ";");
    }

    // One address: its county, locality, street parts, contact, phone and e-mail columns.
    struct AddressColumns
    {
        const char *judet;
        const char *localitate;
        const char *strada;
        const char *nrStrada;
        const char *adresa;
        const char *contact;  // nullptr: the contact edit is emptied
        const char *telefon;
        const char *email;  // nullptr: the e-mail edit is emptied
    };

    // Only the delivery address has a contact person, and its phone is the contact's phone. Only
    // the work point and head-office kinds have an e-mail column.
    const AddressColumns kLivrare{"livrare_judet", "livrare_localitate", "livrare_strada", "livrare_nr_strada",
                                  "livrare_adresa", "livrare_persoana_contact", "livrare_persoana_contact_telefon",
                                  nullptr};
    const AddressColumns kPartenerPL{"pl_judet", "pl_localitate", "pl_strada", "pl_nr_strada",
                                     "pl_adresa", nullptr, "pl_telefon", "pl_email_adr"};
    const AddressColumns kPartener{"partener_judet", "partener_localitate", "partener_strada", "partener_nr_strada",
                                   "partener_adresa", nullptr, "partener_telefon", "partener_email_adr"};

    // The comparison is exact: any other text, including a difference in case, gives nullptr, and
    // the caller then empties the address edits.
    const AddressColumns *addressOf(const QString &adresaDedusa)
    {
        if (adresaDedusa == QLatin1String("livrare"))
            return &kLivrare;
        if (adresaDedusa == QLatin1String("partenerPL"))
            return &kPartenerPL;
        if (adresaDedusa == QLatin1String("partener"))
            return &kPartener;
        return nullptr;
    }
}

void defineRecipientQuery(PgQuery &dsDocPartener, bool withDeliveryModeDefault)
{
    dsDocPartener.setObjectName(QStringLiteral("dsDocPartener"));
    dsDocPartener.setConnection(&dmCon->conZub);
    dsDocPartener.setSql(recipientSql(withDeliveryModeDefault));
}

void runRecipient(PgQuery &dsDocPartener, const QVariant &dataDoc, const QString &tipDoc, const QString &nrDoc)
{
    dsDocPartener.setParam(QStringLiteral("data_doc"), dataDoc);
    dsDocPartener.setParam(QStringLiteral("tip_doc"), tipDoc);
    dsDocPartener.setParam(QStringLiteral("nr_doc"), nrDoc);
    dsDocPartener.openOrRefresh();
}

void runRecipientOfCurrentDocument(PgQuery &dsDocPartener, PgQuery &dsJsonDoc)
{
    // Reads the same key columns of dsJsonDoc's current row that runPickupPoints uses.
    runRecipient(dsDocPartener, dsJsonDoc.field(QStringLiteral("data_doc")).value(),
                 dsJsonDoc.field(QStringLiteral("tip_doc")).asString(), dsJsonDoc.field(QStringLiteral("nr_doc")).asString());
}

void prefillRecipient(PgQuery &dsDocPartener, const RecipientEdits &edits)
{
    const auto text = [&dsDocPartener](const char *column) {
        return dsDocPartener.field(QString::fromLatin1(column)).asString();
    };
    // The name is written even when no address kind matches. An empty work point leaves a trailing
    // space: partner P gives "P ".
    edits.EditNumeDestinatar->setText(text("partener") + QLatin1Char(' ') + text("partener_punct_lucru"));
    // Only EditFax is checked for null. Every other edit is dereferenced, so callers must set all
    // of them.
    if (edits.EditFax)
        edits.EditFax->setText(QString());

    const AddressColumns *address = addressOf(text("adresa_dedusa"));
    if (!address) {
        // Empties all six address, contact, phone and e-mail edits; the name keeps the value just
        // written.
        for (QLineEdit *edit : {edits.EditJudet, edits.EditLocalitate, edits.EditAdresa, edits.EditPersContactDestinatar,
                                edits.EditTelefonDestinatar, edits.EditEmail})
            edit->setText(QString());
        return;
    }
    edits.EditJudet->setText(text(address->judet));
    edits.EditLocalitate->setText(text(address->localitate));
    // The parts are joined with single spaces even when one is empty: street S, an empty number
    // and adresa A give "S  A".
    edits.EditAdresa->setText(text(address->strada) + QLatin1Char(' ') + text(address->nrStrada) + QLatin1Char(' ')
                              + text(address->adresa));
    // A null member in the table means that kind has no such column, so the edit is emptied
    // instead of read.
    edits.EditPersContactDestinatar->setText(address->contact ? text(address->contact) : QString());
    edits.EditTelefonDestinatar->setText(text(address->telefon));
    edits.EditEmail->setText(address->email ? text(address->email) : QString());
}
