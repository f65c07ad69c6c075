#pragma once

#include <QString>
#include <QVariant>

class PgQuery;
class QLineEdit;

// The recipient of a shipment form (dsDocPartener), shared by the four forms.
//
// How a form uses it:
//   constructor:  defineRecipientQuery(dsDocPartener);          // FanCourier: (dsDocPartener, true)
//   FormShow:     runRecipientOfCurrentDocument(dsDocPartener, dsJsonDoc);  // DPD, SameDay, NemoExpres
//                 runRecipient(dsDocPartener, paramDataDoc, paramTipDoc, paramNrDoc);  // FanCourier
//                 prefillRecipient(dsDocPartener, recipientEdits);
//   where recipientEdits is {ui->EditNumeDestinatar, ui->EditPersContactDestinatar,
//   ui->EditTelefonDestinatar, ui->EditEmail, ui->EditJudet, ui->EditLocalitate, ui->EditAdresa}
//   and, in the FanCourier form, .EditFax = ui->EditFax.

// Sets the delivery-address query up on the company connection: the row of
// view_doc_adr_livrare of one document (parameters data_doc, tip_doc, nr_doc) with its
// partner's da_nu_persoana_juridica; the FanCourier form also selects the partner's
// mod_livrare_marfa_default.
void defineRecipientQuery(PgQuery &dsDocPartener, bool withDeliveryModeDefault = false);

// Runs it for one document.
void runRecipient(PgQuery &dsDocPartener, const QVariant &dataDoc, const QString &tipDoc, const QString &nrDoc);
// Runs it for the current row of the documents query (nothing found when that is empty).
void runRecipientOfCurrentDocument(PgQuery &dsDocPartener, PgQuery &dsJsonDoc);

// The recipient edits a form prefills; EditFax only in the FanCourier form.
struct RecipientEdits
{
    QLineEdit *EditNumeDestinatar = nullptr;
    QLineEdit *EditPersContactDestinatar = nullptr;
    QLineEdit *EditTelefonDestinatar = nullptr;
    QLineEdit *EditEmail = nullptr;
    QLineEdit *EditJudet = nullptr;
    QLineEdit *EditLocalitate = nullptr;
    QLineEdit *EditAdresa = nullptr;
    QLineEdit *EditFax = nullptr;
};

// Writes every recipient edit from the current row of dsDocPartener: the name is partner +
// " " + work point; the address, contact, phone and e-mail come from the delivery address
// ("livrare"), the work point ("partenerPL") or the head office ("partener") as adresa_dedusa
// names it exactly, and are empty for any other value. NULL columns read as empty text.
void prefillRecipient(PgQuery &dsDocPartener, const RecipientEdits &edits);
