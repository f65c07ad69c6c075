/*
 * Builds the modal form that issues a NemoExpres AWB for the documents handed over in
 * paramDocumente. The constructor sets the number limits, defines the four queries, binds three
 * grids and connects the handlers. A program-driven showing runs FormShow under a guard: it opens
 * the documents, then the recipient and the pickup-point accounts (both read from the document
 * query), then the locality list, and prefills the edits. ButtonScrieAwbClick needs that prepared
 * showing. It checks the fields, posts "create_awb" built from the current account row and the
 * edits, takes the AWB number from the reply, records the reply for the documents and shows the
 * number.
 */
#include "shipment/u_wAwbNemoTrimite.h"

#include <QShowEvent>

#include "awb/u_dmAWB.h"
#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "platform/core/JsonText.h"
#include "platform/core/NumberText.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "shipment/ShipmentPreparation.h"
#include "ui_u_wAwbNemoTrimite.h"

// Starts null; nothing in this file assigns it.
TwAwbNemoTrimite *wAwbNemoTrimite = nullptr;

namespace
{
    // Builds the message for an empty mandatory field, with the field's label in quotes.
    QString required(const QString &field)
    {
        return QStringLiteral("Campul \"%1\" este obligatoriu sa-l completati.").arg(field);
    }
}

// RESTRequest1 is given the addresses of RESTClient1 and RESTResponse1. Both are declared before
// it in the class, so they already exist when it is built.
TwAwbNemoTrimite::TwAwbNemoTrimite(QWidget *parent)
    : Form(parent)
    , RESTRequest1(&RESTClient1, &RESTResponse1)
    , ui(new Ui::TwAwbNemoTrimite)
{
    ui->setupUi(this);
    // Parcel count is limited to 1 to 100 and starts at 1 on every new form.
    ui->NumberBoxNrColete->setRange(1, 100);
    ui->NumberBoxNrColete->setText(QStringLiteral("1"));
    // Cash on delivery and insured value take decimals, from 0 up to 9999999999.
    ui->NumberBoxRamburs->setDecimal(true);
    ui->NumberBoxRamburs->setRange(0, 9999999999.0);
    ui->NumberBoxValAsigurata->setDecimal(true);
    ui->NumberBoxValAsigurata->setRange(0, 9999999999.0);

    // The shared preparation helpers define the queries. The pickup points and the locality list
    // are the NemoExpres ones, and the locality filter callback goes through a member that
    // delegates to localityFilterRecord.
    defineDocumentsQuery(dsJsonDoc);
    defineRecipientQuery(dsDocPartener);
    definePickupPoints(dsFirmaServiciiWeb, QStringLiteral("NemoExpres"));
    defineLocalityList(dsLocalitateNemo, LocalityList::Nemo);
    dsLocalitateNemo.setOnFilterRecord([this](PgQuery *ds, bool &accept) { dsLocalitateNemoFilterRecord(ds, accept); });
    (new LinkGridToDataSource(&dsFirmaServiciiWeb, pickupPointColumns(QStringLiteral("NemoExpres")), this))->bind(ui->Grid1);
    (new LinkGridToDataSource(&dsJsonDoc, documentGridColumns(), this))->bind(ui->Grid2);
    (new LinkGridToDataSource(&dsLocalitateNemo, localityGridColumns(LocalityList::Nemo), this))->bind(ui->Grid3);

    // The write button carries the modal result mrOk, and its click runs ButtonScrieAwbClick.
    setButtonModalResult(ui->ButtonScrieAwb, mrOk);
    connectButton(ui->ButtonScrieAwb, this, &TwAwbNemoTrimite::ButtonScrieAwbClick);
    connectButton(ui->ButtonLocalitSelect, this, &TwAwbNemoTrimite::ButtonLocalitSelectClick);
    // The checkbox and the two filter edits use the guarded connection, as the show handler uses
    // runGuarded.
    connectGuarded(ui->CheckBoxRamburs, &QCheckBox::toggled, this, &TwAwbNemoTrimite::CheckBoxRambursChange);
    connectGuarded(ui->EditFilterLocalit, &QLineEdit::textChanged, this, &TwAwbNemoTrimite::EditFilterLocalitChangeTracking);
    connectGuarded(ui->EditFilterJud, &QLineEdit::textChanged, this, &TwAwbNemoTrimite::EditFilterJudChangeTracking);
}

TwAwbNemoTrimite::~TwAwbNemoTrimite()
{
    // The three widget signals are cut before ui is deleted. Their handlers all read through ui,
    // so a signal arriving during teardown must not reach them.
    disconnect(ui->CheckBoxRamburs, nullptr, this, nullptr);
    disconnect(ui->EditFilterLocalit, nullptr, this, nullptr);
    disconnect(ui->EditFilterJud, nullptr, this, nullptr);
    delete ui;
}

void TwAwbNemoTrimite::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // Only show events the program causes run FormShow. A window-system show, such as restoring a
    // minimized window, leaves the edits as the operator left them.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TwAwbNemoTrimite::FormShow()
{
    // The Preparing object holds m_showing for the whole of FormShow. ButtonScrieAwbClick starts
    // with m_showing.requirePrepared().
    ShipmentShowing::Preparing preparing(m_showing);
    // Order matters here: the recipient and pickup-point queries are run against the current row
    // of dsJsonDoc, so the documents must be open first.
    runDocuments(dsJsonDoc, paramDocumente);
    runRecipientOfCurrentDocument(dsDocPartener, dsJsonDoc);
    runPickupPoints(dsFirmaServiciiWeb, dsJsonDoc);
    dsLocalitateNemo.openOrRefresh();

    // The recipient fields are filled from the recipient query in this fixed order of edits.
    prefillRecipient(dsDocPartener, {ui->EditNumeDestinatar, ui->EditPersContactDestinatar, ui->EditTelefonDestinatar,
                                     ui->EditEmail, ui->EditJudet, ui->EditLocalitate, ui->EditAdresa});

    // Weight and cash on delivery come from the caller's numbers and are written as text.
    ui->NumberBoxGrTotala->setText(generalNumberText(paramGreutateTotala));
    ui->NumberBoxRamburs->setText(generalNumberText(paramRamburs));

    // Decided on the first document, before the remarks walk moves on.
    const bool avizFirst = !dsJsonDoc.isEmpty() && dsJsonDoc.field(QStringLiteral("tip_doc")).asString() == QLatin1String("AVZ_C");
    // With no documents, avizFirst is false and the box is ticked.
    ui->CheckBoxRamburs->setChecked(!avizFirst);
    // Called by hand because setChecked emits toggled only when the state changes. When the box
    // already had this state, the amount would otherwise not be applied.
    CheckBoxRambursChange();

    // The package content starts as the caller's aggregated short name.
    ui->EditContinut->setText(paramDenScurtaAgg);

    // The remarks are kept in paramObservatii as well as shown.
    paramObservatii = documentRemarks(dsJsonDoc, paramNrDocBaza, i);
    ui->EditObservatii->setText(paramObservatii);
    ui->EditObservatii->setCursorPosition(0);  // the remarks read from their start
}

// Applies the checkbox state to the amount box, using the caller's amount paramRamburs.
void TwAwbNemoTrimite::CheckBoxRambursChange()
{
    cashOnDeliveryChanged(ui->CheckBoxRamburs, ui->NumberBoxRamburs, paramRamburs);
}

// Filters the locality list on the "localitate" column by the typed text.
void TwAwbNemoTrimite::EditFilterLocalitChangeTracking()
{
    filterLocalities(dsLocalitateNemo, QStringLiteral("localitate"), ui->EditFilterLocalit->text());
}

// Filters the same list on the "judet" column.
void TwAwbNemoTrimite::EditFilterJudChangeTracking()
{
    filterLocalities(dsLocalitateNemo, QStringLiteral("judet"), ui->EditFilterJud->text());
}

// Called by the query for each record while it is filtered; the shared helper decides Accept.
void TwAwbNemoTrimite::dsLocalitateNemoFilterRecord(PgQuery *DataSet, bool &Accept)
{
    localityFilterRecord(DataSet, Accept);
}

// Copies the chosen locality row into the locality and county edits.
void TwAwbNemoTrimite::ButtonLocalitSelectClick()
{
    selectLocality(dsLocalitateNemo, LocalityList::Nemo, ui->EditLocalitate, ui->EditJudet);
}

// The checks run in screen order, and the first empty field raises. The click handler therefore
// stops before any request is built.
void TwAwbNemoTrimite::checkRequired() const
{
    // Only a text without any character is empty: blanks are content.
    if (ui->EditNumeDestinatar->text().isEmpty())
        throw AppError(required(QStringLiteral("Nume")));
    if (ui->EditTelefonDestinatar->text().isEmpty())
        throw AppError(required(QStringLiteral("Telefon")));
    if (ui->EditJudet->text().isEmpty())
        throw AppError(required(QStringLiteral("Judet")));
    if (ui->EditLocalitate->text().isEmpty())
        throw AppError(required(QStringLiteral("Localitate")));
    if (ui->EditAdresa->text().isEmpty())
        throw AppError(QStringLiteral("Completati adresa de livrare."));
    if (ui->NumberBoxNrColete->text().isEmpty())
        throw AppError(QStringLiteral("Completati numarul de pachete."));
}

// Reads a column of the current pickup-point account row. It returns an empty text when there are
// no account rows, so the request is still built rather than failing on a missing row.
QString TwAwbNemoTrimite::accountField(const char *name)
{
    return dsFirmaServiciiWeb.isEmpty() ? QString() : dsFirmaServiciiWeb.field(QLatin1String(name)).asString();
}

// The order is: a prepared showing, at least one document, then the filled fields. Any failure
// raises an AppError before the request is sent.
void TwAwbNemoTrimite::ButtonScrieAwbClick()
{
    m_showing.requirePrepared();
    requireDocuments(dsJsonDoc);
    checkRequired();

    RESTClient1.setBaseUrl(accountField("protocol_transmisie") + QStringLiteral("://") + accountField("adresa_ip"));
    RESTRequest1.setResource(QStringLiteral("create_awb"));
    RESTRequest1.setMethod(RestMethod::Post);
    // Params are cleared first because the request object lives with the form. A second click
    // would otherwise send the first click's params again.
    RESTRequest1.clearParams();
    auto body = [this](const QString &name, const QString &value) { RESTRequest1.addParam(name, value, RestParamKind::Body); };
    // The API key is the account's user_pass column.
    body(QStringLiteral("api_key"), accountField("user_pass"));
    body(QStringLiteral("type"), ui->ComboEditTipPachet->currentText());
    body(QStringLiteral("service_type"), QStringLiteral("standard"));
    body(QStringLiteral("payer"), ui->ComboEditPlataExpeditie->currentText());
    // The number boxes are sent as their displayed text, not as converted values.
    body(QStringLiteral("ramburs"), ui->NumberBoxRamburs->text());
    body(QStringLiteral("ramburs_type"), ui->ComboEditTipRamburs->currentText());
    body(QStringLiteral("cnt"), ui->NumberBoxNrColete->text());
    body(QStringLiteral("weight"), ui->NumberBoxGrTotala->text());
    body(QStringLiteral("insurance"), ui->NumberBoxValAsigurata->text());
    body(QStringLiteral("content"), ui->EditContinut->text());
    body(QStringLiteral("comments"), ui->EditObservatii->text());
    // These values are fixed: the sender address is the account default and the country is always
    // Romania.
    body(QStringLiteral("use_default_from_address"), QStringLiteral("True"));
    body(QStringLiteral("to_name"), ui->EditNumeDestinatar->text());
    body(QStringLiteral("to_contact"), ui->EditPersContactDestinatar->text());
    body(QStringLiteral("to_phone"), ui->EditTelefonDestinatar->text());
    body(QStringLiteral("to_country"), QStringLiteral("Romania"));
    body(QStringLiteral("to_county"), ui->EditJudet->text());
    body(QStringLiteral("to_city"), ui->EditLocalitate->text());
    body(QStringLiteral("to_str"), ui->EditStrada->text());
    body(QStringLiteral("to_nr"), ui->EditNumar->text());
    body(QStringLiteral("to_address"), ui->EditAdresa->text());
    // Any status other than 200 raises with the code. Nothing is recorded and no number is shown.
    RESTRequest1.execute();
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("Error Message, StatusCode = %1").arg(RESTResponse1.statusCode()));

    const QString reply = RESTResponse1.content();
    // The number is taken before recording, so a reply without a number raises and is never
    // written.
    const QString awb = awbNumberOf(reply);
    recordAwb(reply);
    DialogService::instance()->showMessage(QStringLiteral("S-a generat awb-ul nr. ") + awb);
}

// Example: {"data":{"no":"AB12"}} gives "AB12". A reply whose "data" is not an object, or whose
// "no" is missing, null, true or "", leaves no unset and raises with the whole reply quoted.
QString TwAwbNemoTrimite::awbNumberOf(const QString &reply) const
{
    std::optional<QString> no;
    // Parse errors raised as AppError are caught below. Every reply without a readable number
    // therefore ends in the same message.
    try {
        const std::optional<QJsonObject> json = parseJsonObject(reply);
        const std::optional<QJsonValue> data = json ? jsonMember(*json, QStringLiteral("data")) : std::nullopt;
        if (data && data->isObject()) {
            // Only a string or a number is an AWB number; null, true or an empty text is none.
            const std::optional<QJsonValue> member = jsonMember(data->toObject(), QStringLiteral("no"));
            if (member && (member->isString() || member->isDouble()) && !jsonValueText(*member).isEmpty())
                no = jsonValueText(*member);
        }
    } catch (const AppError &) {
        // JSON that is not an object carries no number either.
    }
    if (!no)
        throw AppError(QStringLiteral("NemoExpres nu a trimis numarul AWB-ului. Raspunsul curierului: ") + reply);
    return *no;
}

// Fills the shared stored procedure of dmAWB with the document list, the whole reply, the courier,
// the flow "trimitere", the type "standard" and the issuing place taken from the account's
// client_den. Then recordIssuedAwb writes it. Every parameter is set again on each call, so
// nothing carries over from an earlier AWB.
void TwAwbNemoTrimite::recordAwb(const QString &reply)
{
    PgStoredProc &scrie = dmAWB->o_awb_multi_doc_scrie_awb_gen;
    scrie.setParam(QStringLiteral("pJsonDocs"), paramDocumente);
    scrie.setParam(QStringLiteral("pJsonAwb"), reply);
    scrie.setParam(QStringLiteral("pFirmaCurier"), QStringLiteral("NemoExpres"));
    scrie.setParam(QStringLiteral("pTipFluxAwb"), QStringLiteral("trimitere"));
    scrie.setParam(QStringLiteral("pTipAwb"), QStringLiteral("standard"));
    scrie.setParam(QStringLiteral("pLocEmitereAwb"), accountField("client_den"));
    recordIssuedAwb(scrie, QStringLiteral("NemoExpres"), reply);
}
