/*
 * Builds the modal form that issues a SameDay AWB for the documents in paramDocumente. FormShow
 * resets the locality filter, opens the documents, then the recipient and pickup points read from
 * them, then the locality list. It also marks the recipient as a legal or a natural person in a
 * label, which the later checks read back. ButtonScrieAwbClick needs that prepared showing. It
 * validates the fields, finds the typed locality in the list to get its ids, and maps the combo
 * texts to SameDay codes. It splits the weight per parcel, fetches a token through fmxProcAWB,
 * posts "api/awb" and, on 201, records the reply for the documents.
 */
#include "shipment/u_wAwbSamedayTrimite.h"

#include <cmath>

#include <QShowEvent>

#include "awb/u_dmAWB.h"
#include "awb/u_fmxProcAWB.h"
#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "platform/core/NumberText.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "shipment/ShipmentPreparation.h"
#include "ui_u_wAwbSamedayTrimite.h"

// Starts null; nothing in this file assigns it.
TwAwbSamedayTrimite *wAwbSamedayTrimite = nullptr;

namespace
{
    // The label texts also serve as state: checkRequired and the click compare the label against
    // them.
    const QString kPersoanaJuridica = QStringLiteral("Persoana juridica");
    const QString kPersoanaFizica = QStringLiteral("Persoana fizica");

    // Builds the message for an empty mandatory field, with its label in quotes.
    QString required(const QString &field)
    {
        return QStringLiteral("Campul \"%1\" este obligatoriu sa-l completati.").arg(field);
    }

    // The codes SameDay expects for the operator's choices; a text outside the lists has none.
    QString codeOf(const QString &text, std::initializer_list<std::pair<const char *, const char *>> table)
    {
        for (const auto &[choice, code] : table)
            if (text == QLatin1String(choice))
                return QLatin1String(code);
        return QString();
    }
}

// RESTRequest1 gets the addresses of the client and response members, which are declared, and so
// built, before it.
TwAwbSamedayTrimite::TwAwbSamedayTrimite(QWidget *parent)
    : Form(parent)
    , RESTRequest1(&RESTClient1, &RESTResponse1)
    , ui(new Ui::TwAwbSamedayTrimite)
{
    ui->setupUi(this);
    // Parcels are limited to 1 to 100 and start at 1. The total weight takes decimals, because it
    // is divided per parcel later.
    ui->NumberBoxNrColete->setRange(1, 100);
    ui->NumberBoxNrColete->setText(QStringLiteral("1"));
    ui->NumberBoxGrTotala->setDecimal(true);
    ui->NumberBoxRamburs->setDecimal(true);
    ui->NumberBoxRamburs->setRange(0, 9999999999.0);
    ui->NumberBoxValAsigurata->setDecimal(true);
    ui->NumberBoxValAsigurata->setRange(0, 9999999999.0);

    // These are the SameDay pickup points and locality list. The filter callback delegates to
    // localityFilterRecord through a member.
    defineDocumentsQuery(dsJsonDoc);
    defineRecipientQuery(dsDocPartener);
    definePickupPoints(dsFirmaServiciiWeb, QStringLiteral("SameDay"));
    defineLocalityList(dsLocalitateSmd, LocalityList::SameDay);
    dsLocalitateSmd.setOnFilterRecord([this](PgQuery *ds, bool &accept) { dsLocalitateSmdFilterRecord(ds, accept); });
    (new LinkGridToDataSource(&dsFirmaServiciiWeb, pickupPointColumns(QStringLiteral("SameDay")), this))->bind(ui->Grid1);
    (new LinkGridToDataSource(&dsJsonDoc, documentGridColumns(), this))->bind(ui->Grid2);
    (new LinkGridToDataSource(&dsLocalitateSmd, localityGridColumns(LocalityList::SameDay), this))->bind(ui->Grid3);

    // The write button carries mrOk, and its click runs ButtonScrieAwbClick.
    setButtonModalResult(ui->ButtonScrieAwb, mrOk);
    connectButton(ui->ButtonScrieAwb, this, &TwAwbSamedayTrimite::ButtonScrieAwbClick);
    connectButton(ui->ButtonLocalitSelect, this, &TwAwbSamedayTrimite::ButtonLocalitSelectClick);
    connectGuarded(ui->CheckBoxRamburs, &QCheckBox::toggled, this, &TwAwbSamedayTrimite::CheckBoxRambursChange);
    connectGuarded(ui->EditFilterLocalit, &QLineEdit::textChanged, this,
                   &TwAwbSamedayTrimite::EditFilterLocalitChangeTracking);
    connectGuarded(ui->EditFilterJud, &QLineEdit::textChanged, this, &TwAwbSamedayTrimite::EditFilterJudChangeTracking);
}

// The signals are cut before ui is deleted, because the handlers read through ui.
TwAwbSamedayTrimite::~TwAwbSamedayTrimite()
{
    disconnect(ui->CheckBoxRamburs, nullptr, this, nullptr);
    disconnect(ui->EditFilterLocalit, nullptr, this, nullptr);
    disconnect(ui->EditFilterJud, nullptr, this, nullptr);
    delete ui;
}

void TwAwbSamedayTrimite::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // Only program-caused shows reload. A window-system show keeps what the operator typed.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TwAwbSamedayTrimite::FormShow()
{
    // Holds m_showing for the whole of FormShow. The click handler requires it as prepared.
    ShipmentShowing::Preparing preparing(m_showing);
    // Each showing starts from the whole locality list: the filter is switched off and both filter
    // edits are emptied.
    dsLocalitateSmd.setFiltered(false);
    ui->EditFilterLocalit->clear();
    ui->EditFilterJud->clear();

    // The documents are opened first because the next two queries read the current document row.
    runDocuments(dsJsonDoc, paramDocumente);
    runRecipientOfCurrentDocument(dsDocPartener, dsJsonDoc);
    runPickupPoints(dsFirmaServiciiWeb, dsJsonDoc);
    dsLocalitateSmd.openOrRefresh();

    // Legal person only when a recipient row exists and its flag is non-null and true. A missing
    // row or a null flag means a natural person.
    const bool juridica = !dsDocPartener.isEmpty() && !dsDocPartener.field(QStringLiteral("da_nu_persoana_juridica")).isNull()
                          && dsDocPartener.field(QStringLiteral("da_nu_persoana_juridica")).asBoolean();
    ui->LabelTipDestinatar->setText(juridica ? kPersoanaJuridica : kPersoanaFizica);

    prefillRecipient(dsDocPartener, {ui->EditNumeDestinatar, ui->EditPersContactDestinatar, ui->EditTelefonDestinatar,
                                     ui->EditEmail, ui->EditJudet, ui->EditLocalitate, ui->EditAdresa});

    // The remarks are kept in paramObservatii and shown from their start.
    paramObservatii = documentRemarks(dsJsonDoc, paramNrDocBaza, i);
    ui->EditObservatii->setText(paramObservatii);
    ui->EditObservatii->setCursorPosition(0);  // the remarks read from their start

    // Weight and cash on delivery come from the caller's numbers, written as text.
    ui->NumberBoxGrTotala->setText(generalNumberText(paramGreutateTotala));
    ui->NumberBoxRamburs->setText(generalNumberText(paramRamburs));

    // The remarks walk ended on the last document: its type decides the cash on delivery.
    const bool avizLast = !dsJsonDoc.isEmpty() && dsJsonDoc.field(QStringLiteral("tip_doc")).asString() == QLatin1String("AVZ_C");
    ui->CheckBoxRamburs->setChecked(!avizLast);
    // Called by hand because setChecked emits toggled only on a change of state.
    CheckBoxRambursChange();
}

// Applies the checkbox to the amount box with the caller's amount.
void TwAwbSamedayTrimite::CheckBoxRambursChange()
{
    cashOnDeliveryChanged(ui->CheckBoxRamburs, ui->NumberBoxRamburs, paramRamburs);
}

// Filters the locality list by the "localitate" column.
void TwAwbSamedayTrimite::EditFilterLocalitChangeTracking()
{
    filterLocalities(dsLocalitateSmd, QStringLiteral("localitate"), ui->EditFilterLocalit->text());
}

// Filters the list by the "judet" column.
void TwAwbSamedayTrimite::EditFilterJudChangeTracking()
{
    filterLocalities(dsLocalitateSmd, QStringLiteral("judet"), ui->EditFilterJud->text());
}

// Called per record while the list is filtered; the shared helper sets Accept.
void TwAwbSamedayTrimite::dsLocalitateSmdFilterRecord(PgQuery *DataSet, bool &Accept)
{
    localityFilterRecord(DataSet, Accept);
}

// Copies the chosen locality row into the locality and county edits.
void TwAwbSamedayTrimite::ButtonLocalitSelectClick()
{
    selectLocality(dsLocalitateSmd, LocalityList::SameDay, ui->EditLocalitate, ui->EditJudet);
}

// The contact person is required only while the label reads "Persoana juridica".
void TwAwbSamedayTrimite::checkRequired() const
{
    if (ui->EditNumeDestinatar->text().isEmpty())
        throw AppError(required(QStringLiteral("Nume")));
    if (ui->LabelTipDestinatar->text() == kPersoanaJuridica && ui->EditPersContactDestinatar->text().isEmpty())
        throw AppError(required(QStringLiteral("Persoana contact")));
    if (ui->EditTelefonDestinatar->text().isEmpty())
        throw AppError(required(QStringLiteral("Telefon")));
}

// Matches the locality edit against the localitate_calc column and the county edit against judet.
void TwAwbSamedayTrimite::locateLocality()
{
    if (!dsLocalitateSmd.locate({QStringLiteral("localitate_calc"), QStringLiteral("judet")},
                                {ui->EditLocalitate->text(), ui->EditJudet->text()}, true))
        throw AppError(QStringLiteral("Nu s-a gasit localitatea, judet. Alegeti localitatea din nomenclator"));
}

// locateLocality must come before the two id reads, because it moves the current row of the
// locality list to the match.
void TwAwbSamedayTrimite::ButtonScrieAwbClick()
{
    m_showing.requirePrepared();
    requireDocuments(dsJsonDoc);
    checkRequired();
    locateLocality();
    const QString idLocalitate = dsLocalitateSmd.field(QStringLiteral("id_localitate")).asString();
    const QString idJudet = dsLocalitateSmd.field(QStringLiteral("id_judet")).asString();
    if (ui->EditAdresa->text().isEmpty())
        throw AppError(QStringLiteral("Completati adresa de livrare."));
    if (ui->NumberBoxNrColete->text().isEmpty())
        throw AppError(QStringLiteral("Trebuie sa completati numarul de colete."));
    // Text "0" is rejected separately from the empty text, so the parcel division below never
    // divides by zero through this value.
    if (ui->NumberBoxNrColete->text() == QLatin1String("0"))
        throw AppError(QStringLiteral("Numarul minim de colete este 1."));
    // Written as a negated comparison so that zero, negative and NaN weights are all rejected.
    if (!(ui->NumberBoxGrTotala->value() > 0))
        throw AppError(QStringLiteral("Greutatea trebuie sa fie mai mare de 0.00"));

    // Unlisted texts give empty codes, which are then sent as empty fields.
    const QString tipDestinatar = codeOf(ui->LabelTipDestinatar->text(), {{"Persoana juridica", "1"}, {"Persoana fizica", "0"}});
    const QString serviciu = ui->ComboEditServiciu->currentText();
    const QString codServiciu = codeOf(serviciu, {{"24H", "7"}, {"Retur Standard", "10"}});
    const QString codPachet = codeOf(ui->ComboEditTipPachet->currentText(), {{"Colet", "0"}, {"Plic", "1"}, {"Colet mare", "2"}});

    const double total = ui->NumberBoxGrTotala->value();
    // The count is truncated to int, and the loop and packageNumber use this value.
    const int colete = int(ui->NumberBoxNrColete->value());
    // Rounded to hundredths, halves away from zero; written as that two-decimal value.
    const double sutimi = std::floor(total / colete / 0.01 + 0.5);
    const QString greutateColet = generalNumberText(sutimi / 100);

    // The token is fetched before the base URL and token fields of fmxProcAWB are read for the
    // request.
    fmxProcAWB->GetTokenSameDay();

    RESTClient1.setBaseUrl(fmxProcAWB->vBaseUrlSameDay);
    RESTRequest1.setResource(QStringLiteral("api/awb"));
    RESTRequest1.setMethod(RestMethod::Post);
    // Params are cleared because the request object persists across clicks.
    RESTRequest1.clearParams();
    // The token travels as a header; everything else goes in the body.
    RESTRequest1.addParam(QStringLiteral("X-AUTH-TOKEN"), fmxProcAWB->vTokenSameDay, RestParamKind::Header);
    auto body = [this](const QString &name, const QString &value) { RESTRequest1.addParam(name, value, RestParamKind::Body); };
    // The pickup point and contact person come from the current account row's client_id and id_eu,
    // or are empty without rows.
    body(QStringLiteral("pickupPoint"), dsFirmaServiciiWeb.isEmpty() ? QString() : dsFirmaServiciiWeb.field(QStringLiteral("client_id")).asString());
    body(QStringLiteral("contactPerson"), dsFirmaServiciiWeb.isEmpty() ? QString() : dsFirmaServiciiWeb.field(QStringLiteral("id_eu")).asString());
    body(QStringLiteral("packageType"), codPachet);
    body(QStringLiteral("packageNumber"), QString::number(colete));
    // The package weight is the total, while each parcel entry below carries its rounded share.
    body(QStringLiteral("packageWeight"), generalNumberText(total));
    body(QStringLiteral("service"), codServiciu);
    // Fixed values: awbPayment "1" and thirdPartyPickup "0".
    body(QStringLiteral("awbPayment"), QStringLiteral("1"));
    body(QStringLiteral("cashOnDelivery"), ui->NumberBoxRamburs->text());
    body(QStringLiteral("insuredValue"), ui->NumberBoxValAsigurata->text());
    body(QStringLiteral("thirdPartyPickup"), QStringLiteral("0"));
    // Only a mapped person type sends personType and a name.
    if (tipDestinatar == QLatin1String("1") || tipDestinatar == QLatin1String("0")) {
        body(QStringLiteral("awbRecipient[personType]"), tipDestinatar);
        // For a legal person, the name edit is the company name and the contact edit is the
        // person's name.
        if (tipDestinatar == QLatin1String("1")) {
            body(QStringLiteral("awbRecipient[companyName]"), ui->EditNumeDestinatar->text());
            body(QStringLiteral("awbRecipient[name]"), ui->EditPersContactDestinatar->text());
        } else {
            body(QStringLiteral("awbRecipient[name]"), ui->EditNumeDestinatar->text());
        }
    }
    body(QStringLiteral("awbRecipient[phoneNumber]"), ui->EditTelefonDestinatar->text());
    // County and city are sent as the ids of the located list row, not as the typed text.
    body(QStringLiteral("awbRecipient[county]"), idJudet);
    body(QStringLiteral("awbRecipient[city]"), idLocalitate);
    body(QStringLiteral("awbRecipient[address]"), ui->EditAdresa->text());
    body(QStringLiteral("observation"), ui->EditObservatii->text());
    // One entry per parcel, indexed from 0. For example, 3 parcels give parcels[0][weight] to
    // parcels[2][weight], each 3.33.
    for (int k = 0; k < colete; ++k)
        body(QStringLiteral("parcels[%1][weight]").arg(k), greutateColet);
    RESTRequest1.execute();
    // SameDay creation is accepted only with 201. Any other code raises and nothing is recorded.
    if (RESTResponse1.statusCode() != 201)
        throw AppError(QStringLiteral("Error Message, StatusCode = %1").arg(RESTResponse1.statusCode()));

    // The service text, for example "24H", is recorded as the AWB type.
    recordAwb(serviciu);
}

// Records the whole response content for the documents, with the courier SameDay, the flow
// "trimitere", the service text as the type, and the issuing place from the account's client_den.
// Every parameter of the shared stored procedure is set on each call.
void TwAwbSamedayTrimite::recordAwb(const QString &serviceText)
{
    const QString reply = RESTResponse1.content();
    PgStoredProc &scrie = dmAWB->o_awb_multi_doc_scrie_awb_gen;
    scrie.setParam(QStringLiteral("pJsonDocs"), paramDocumente);
    scrie.setParam(QStringLiteral("pJsonAwb"), reply);
    scrie.setParam(QStringLiteral("pFirmaCurier"), QStringLiteral("SameDay"));
    scrie.setParam(QStringLiteral("pTipFluxAwb"), QStringLiteral("trimitere"));
    scrie.setParam(QStringLiteral("pTipAwb"), serviceText);
    scrie.setParam(QStringLiteral("pLocEmitereAwb"),
                   dsFirmaServiciiWeb.isEmpty() ? QString() : dsFirmaServiciiWeb.field(QStringLiteral("client_den")).asString());
    recordIssuedAwb(scrie, QStringLiteral("SameDay"), reply);
}
