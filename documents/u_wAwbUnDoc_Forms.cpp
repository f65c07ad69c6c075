// The hand-over from the document list to the position picker and the shipment forms: each
// form's public fields are set, then the form is shown modally with a completion callback.
#include "documents/u_wAwbUnDoc.h"

#include "documents/FanCourierTotals.h"
#include "platform/ui/ShowModal.h"
#include "shipment/u_wAwbDpdTrimite.h"
#include "shipment/u_wAwbFanCourierTrimite.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "shipment/u_wAwbSamedayTrimite.h"
#include "shipment/u_wAwbTrimite.h"

// Only the current document's date, type and number go to the picker, read from dsDoc's current
// row; its closing is handled by wAwbTrimiteClosed, not by shipmentFormClosed as with the shipment
// forms.
void TwAwbUnDoc::showFanPicker()
{
    wAwbTrimite->paramDataDoc = dsDoc.field(QStringLiteral("data_doc")).asDate();
    wAwbTrimite->paramTipDoc = dsDoc.field(QStringLiteral("tip_doc")).asString();
    wAwbTrimite->paramNrDoc = dsDoc.field(QStringLiteral("nr_doc")).asString();
    showModal(wAwbTrimite, [this](int modalResult) { wAwbTrimiteClosed(modalResult); });
}

// The one single-document hand-over: paramMultiDoc is false and paramDocumente empty, and the
// positions, weight, cash on delivery and contents come from the picked positions, not from
// ShipmentTotals; weight and cash on delivery first pass through fanCourierWeight and
// fanCourierCashOnDelivery.
void TwAwbUnDoc::showFanForm(const FanCourierPositions &picked)
{
    TwAwbFanCourierTrimite *form = wAwbFanCourierTrimite;
    form->paramMultiDoc = false;
    form->paramDocumente = QString();
    form->paramDataDoc = dsDoc.field(QStringLiteral("data_doc")).asDate();
    form->paramTipDoc = dsDoc.field(QStringLiteral("tip_doc")).asString();
    form->paramNrDoc = dsDoc.field(QStringLiteral("nr_doc")).asString();
    form->paramSecvente = picked.secvente;
    form->paramNrDocBaza = nrDocBaza();
    form->paramGreutateTotala = fanCourierWeight(picked.greutate);
    form->paramRamburs = fanCourierCashOnDelivery(picked.ramburs);
    form->paramDenScurtaAgg = picked.continut;
    // The delivery mode is read from dsDoc, so dsDoc must still stand on the document the
    // positions were picked for.
    form->paramModLivrareMarfaDoc = dsDoc.field(QStringLiteral("mod_livrare_marfa")).asString();
    showModal(form, [this](int modalResult) { shipmentFormClosed(modalResult); });
}

// Weight, cash on delivery, contents and the key array are taken unchanged from ShipmentTotals;
// Nemo gets the same four fields.
void TwAwbUnDoc::showDpdForm(const ShipmentTotals &totals)
{
    wAwbDpdTrimite->paramGreutateTotala = totals.greutateTotala;
    wAwbDpdTrimite->paramRamburs = totals.ramburs;
    wAwbDpdTrimite->paramDenScurtaAgg = totals.denScurtaAgg;
    wAwbDpdTrimite->paramDocumente = totals.documente;
    showModal(wAwbDpdTrimite, [this](int modalResult) { shipmentFormClosed(modalResult); });
}

// Unlike DPD and Nemo, SameDay gets no contents text but does get the base document number from
// nrDocBaza.
void TwAwbUnDoc::showSameDayForm(const ShipmentTotals &totals)
{
    wAwbSamedayTrimite->paramGreutateTotala = totals.greutateTotala;
    wAwbSamedayTrimite->paramRamburs = totals.ramburs;
    wAwbSamedayTrimite->paramDocumente = totals.documente;
    wAwbSamedayTrimite->paramNrDocBaza = nrDocBaza();
    showModal(wAwbSamedayTrimite, [this](int modalResult) { shipmentFormClosed(modalResult); });
}

void TwAwbUnDoc::showNemoForm(const ShipmentTotals &totals)
{
    wAwbNemoTrimite->paramGreutateTotala = totals.greutateTotala;
    wAwbNemoTrimite->paramRamburs = totals.ramburs;
    wAwbNemoTrimite->paramDenScurtaAgg = totals.denScurtaAgg;
    wAwbNemoTrimite->paramDocumente = totals.documente;
    showModal(wAwbNemoTrimite, [this](int modalResult) { shipmentFormClosed(modalResult); });
}
