/*
 * Prepares and sends one DPD shipment for the documents handed over in paramDocumente. FormShow
 * runs the documents query, then the recipient of the current document, refreshes the DPD locality
 * list, prefills the recipient edits, locates their locality and fills the parcel defaults.
 * ButtonTrimiteAwbClick needs that preparation, locates the locality again and reads the single
 * DPD "Vanzari" account. It builds the request address with shipmentAddress, sends it as a GET and
 * passes DPD's reply to the AWB stored procedure. The locality dataset is shared state: the row it
 * stands on after the locate supplies the country and site ids that shipmentAddress puts into the
 * request.
 */
#include "shipment/u_wAwbDpdTrimite.h"

#include <QShowEvent>

#include "awb/u_dmAWB.h"
#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "platform/core/NumberText.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "shipment/ShipmentPreparation.h"
#include "ui_u_wAwbDpdTrimite.h"

TwAwbDpdTrimite *wAwbDpdTrimite = nullptr;

TwAwbDpdTrimite::TwAwbDpdTrimite(QWidget *parent)
    : Form(parent)
    , RESTRequest1(&RESTClient1, &RESTResponse1)
    , ui(new Ui::TwAwbDpdTrimite)
{
    ui->setupUi(this);
    ui->NumberBoxRamburs->setDecimal(true);
    // The cash-on-delivery box takes decimals from 0 up to 9999999999.
    ui->NumberBoxRamburs->setRange(0, 9999999999);

    defineRecipientQuery(dsDocPartener);
    defineDocumentsQuery(dsJsonDoc);
    defineLocalityList(dsLocalitateDpd, LocalityList::Dpd);
    // Each record of the locality list is offered to dsLocalitateDpdFilterRecord, which passes the
    // decision to localityFilterRecord.
    dsLocalitateDpd.setOnFilterRecord([this](PgQuery *dataSet, bool &accept) { dsLocalitateDpdFilterRecord(dataSet, accept); });
    dsFirmaServiciiWebDpd.setObjectName(QStringLiteral("dsFirmaServiciiWebDpd"));
    dsFirmaServiciiWebDpd.setConnection(&dmCon->conZub);
    // The :pClientDen parameter is bound only in ButtonTrimiteAwbClick, so this query is not
    // opened here.
    dsFirmaServiciiWebDpd.setSql(QStringLiteral(
        "select * from firma_servicii_web where firma = 'DPD' and client_den = :pClientDen order by client_id"));

    LinkGridToDataSourceBindSourceDB1 = new LinkGridToDataSource(&dsLocalitateDpd, localityGridColumns(LocalityList::Dpd), this);
    LinkGridToDataSourceBindSourceDB1->bind(ui->Grid1);
    QList<GridColumn> documentColumns = documentGridColumns();
    documentColumns[0].width = 80;  // a whole short date
    LinkGridToDataSourceBindSourceDB2 = new LinkGridToDataSource(&dsJsonDoc, documentColumns, this);
    LinkGridToDataSourceBindSourceDB2->bind(ui->Grid2);

    setButtonModalResult(ui->ButtonTrimiteAwb, mrOk);
    connectButton(ui->ButtonTrimiteAwb, this, &TwAwbDpdTrimite::ButtonTrimiteAwbClick);
    connectButton(ui->ButtonSelect, this, &TwAwbDpdTrimite::ButtonSelectClick);
    connectGuarded(ui->EditFilterLocalit, &QLineEdit::textChanged, this, &TwAwbDpdTrimite::EditFilterLocalitChangeTracking);
    connectGuarded(ui->CheckBoxRamburs, &QCheckBox::toggled, this, &TwAwbDpdTrimite::CheckBoxRambursChange);
    connectGuarded(ui->Grid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   &TwAwbDpdTrimite::Grid1SelChanged);
}

TwAwbDpdTrimite::~TwAwbDpdTrimite()
{
    delete ui;
}

void TwAwbDpdTrimite::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // Only non-spontaneous show events run FormShow. Spontaneous ones come from the window system,
    // for example when a minimized window is restored, so restoring the window keeps whatever the
    // user has typed.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TwAwbDpdTrimite::FormShow()
{
    // The guard ties this preparation to m_showing, which ButtonTrimiteAwbClick checks through
    // requirePrepared before anything is sent.
    ShipmentShowing::Preparing preparing(m_showing);
    runDocuments(dsJsonDoc, paramDocumente);
    // The recipient depends on the current row of the documents query, so that query must run
    // first.
    runRecipientOfCurrentDocument(dsDocPartener, dsJsonDoc);
    // The filter and its text stay as the previous showing left them.
    dsLocalitateDpd.openOrRefresh();
    prefillRecipient(dsDocPartener, {ui->EditNumeDestinatar, ui->EditPersContactDestinatar, ui->EditTelefonDestinatar,
                                     ui->EditEmail, ui->EditJudet, ui->EditLocalitate, ui->EditAdresa});

    // On a match the locality list stands on that row. A count above 1 only warns, because the
    // user can still pick the right row through ButtonSelect. A miss also only warns; the send
    // checks the locality again.
    if (dsLocalitateDpd.locate({QStringLiteral("name"), QStringLiteral("region")},
                               {ui->EditLocalitate->text(), ui->EditJudet->text()}, true)) {
        if (dsLocalitateDpd.field(QStringLiteral("nr_localit_in_judet")).asLargeInt() > 1)
            DialogService::instance()->showMessage(
                QStringLiteral("Localitatea apare de mai multe ori in judet. Selectati localitatea dorita"));
    } else {
        DialogService::instance()->showMessage(QStringLiteral("Localitatea negasita"));
    }

    // Gets the remarks for all documents without a base document number; the running counter is
    // written back into i.
    paramObservatii = documentRemarks(dsJsonDoc, QString(), i);

    ui->EditNrColete->setText(QStringLiteral("1"));
    ui->EditGrTotala->setText(generalNumberText(paramGreutateTotala));
    ui->EditContinut->setText(paramDenScurtaAgg);
    ui->EditModAmbalare->setText(QStringLiteral("Cutie carton"));
    ui->CheckBoxRamburs->setChecked(true);
    ui->NumberBoxRamburs->setText(generalNumberText(paramRamburs));
    ui->EditObservatii->setText(paramObservatii);
    ui->EditObservatii->setCursorPosition(0);  // the remarks are read from their start
    ui->DateEditPreluare->setDate(QDate::currentDate());
}

void TwAwbDpdTrimite::ButtonTrimiteAwbClick()
{
    m_showing.requirePrepared();
    requireDocuments(dsJsonDoc);

    const QString locality = ui->EditLocalitate->text();
    const QString county = ui->EditJudet->text();
    // The check uses name_localit_calc and region. It must come before shipmentAddress, which
    // reads countryid and id from the row this locate leaves current.
    if (!dsLocalitateDpd.locate({QStringLiteral("name_localit_calc"), QStringLiteral("region")}, {locality, county}, true))
        throw AppError(QStringLiteral("Localitatea (municiplitate) ") + locality + QStringLiteral(" nu se gaseste in judetul ")
                       + county + QStringLiteral(". Alegeti localitatea din nomenclator."));

    // The query is closed before the parameter is bound, so that the open below runs with
    // "Vanzari".
    dsFirmaServiciiWebDpd.close();
    dsFirmaServiciiWebDpd.setParam(QStringLiteral("pClientDen"), QStringLiteral("Vanzari"));
    dsFirmaServiciiWebDpd.open();
    // Exactly one account row is required; zero rows or several rows both stop the send.
    if (dsFirmaServiciiWebDpd.recordCount() != 1) {
        dsFirmaServiciiWebDpd.close();
        throw AppError(QStringLiteral("Nu se poate identifica serviciul DPD (tabela FirmaServiciiWeb)"));
    }
    const QString userName = dsFirmaServiciiWebDpd.field(QStringLiteral("user_name")).asString();
    const QString userPass = dsFirmaServiciiWebDpd.field(QStringLiteral("user_pass")).asString();
    const QString clientDen = dsFirmaServiciiWebDpd.field(QStringLiteral("client_den")).asString();
    const QString baseUrl = serviceAddress(dsFirmaServiciiWebDpd.field(QStringLiteral("protocol_transmisie")).asString(),
                                           dsFirmaServiciiWebDpd.field(QStringLiteral("adresa_ip")).asString());
    // The credentials and address have already been copied into locals, so the query can be closed
    // before the request.
    dsFirmaServiciiWebDpd.close();

    RESTClient1.setBaseUrl(shipmentAddress(baseUrl, userName, userPass));
    // An empty resource and cleared parameters leave the whole request in the base URL, so nothing
    // from an earlier send is added to it.
    RESTRequest1.setResource(QString());
    RESTRequest1.setMethod(RestMethod::Get);
    RESTRequest1.clearParams();
    RESTRequest1.execute();  // a status of 500 or above raises here

    // Any other status below 500, for example 404, is raised here with its code.
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("StatusCode=%1").arg(RESTResponse1.statusCode()));
    const QString reply = RESTResponse1.content();
    // Characters 1 to 7 of a reply such as {"error":...} are exactly "error" in quotes. This
    // catches a JSON object whose first key is "error", written with no blank after the brace.
    if (reply.mid(1, 7) == QLatin1String("\"error\""))
        throw AppError(QStringLiteral("Eroare de la DPD= ") + reply);

    PgStoredProc &record = dmAWB->o_awb_multi_doc_scrie_awb_dpd;
    record.setParam(QStringLiteral("pJsonDocs"), paramDocumente);
    record.setParam(QStringLiteral("pJsonAwb"), reply);
    record.setParam(QStringLiteral("pTipFluxAwb"), QStringLiteral("trimitere"));
    // selectedComboItem checks the service once more and passes on the item's own spelling.
    record.setParam(QStringLiteral("pTipAwb"), selectedComboItem(ui->ComboEditIdService, QStringLiteral("Serviciu")));
    record.setParam(QStringLiteral("pLocEmitereAwb"), clientDen);
    // The courier name and DPD's raw reply go to recordIssuedAwb, together with the procedure
    // whose parameters are set above.
    recordIssuedAwb(record, QStringLiteral("DPD"), reply);
}

// The create-shipment address: base + "/shipment?" + eighteen pairs. The free-text fields go
// in DPD's own encoding (a blank as "+"); every other value is percent-encoded, so that a "+",
// "&" or blank in a password, phone or weight reaches DPD as typed.
QString TwAwbDpdTrimite::shipmentAddress(const QString &baseUrl, const QString &userName, const QString &userPass)
{
    // Both combo lookups raise when the typed text matches no item. This happens before execute,
    // so no request is sent with a value that is not in the list.
    const QString serviceId = selectedComboItem(ui->ComboEditIdService, QStringLiteral("Serviciu"));
    const QString payer = selectedComboItem(ui->ComboEditPlatitorExpeditie, QStringLiteral("Platitor"));
    // When the recipient query has no da_nu_persoana_juridica column, legalPerson stays false and
    // the recipient is sent as a private person.
    const bool legalPerson = dsDocPartener.hasField(QStringLiteral("da_nu_persoana_juridica"))
                             && dsDocPartener.field(QStringLiteral("da_nu_persoana_juridica")).asBoolean();

    QByteArray query;
    // Every pair except the first starts with "&", which yields key=value&key=value.
    const auto add = [&query](const char *key, const QByteArray &value) {
        if (!query.isEmpty())
            query += '&';
        query += key;
        query += '=';
        query += value;
    };
    const auto plain = [](const QString &value) { return percentEncode(value); };
    const auto freeText = [](const QString &value) { return dpdFreeTextEncode(value); };

    add("username", plain(userName));
    add("password", plain(userPass));
    add("service_id", plain(serviceId));
    add("cod_amount", plain(ui->NumberBoxRamburs->text()));
    add("courierServicePayer", plain(payer));
    add("contents", freeText(ui->EditContinut->text()));
    add("package", freeText(ui->EditModAmbalare->text()));
    add("recipient_name", freeText(ui->EditNumeDestinatar->text()));
    add("recipient_contact", freeText(ui->EditPersContactDestinatar->text()));
    add("recipient_address_country_id", plain(dsLocalitateDpd.field(QStringLiteral("countryid")).asString()));
    add("recipientAddressSiteId", plain(dsLocalitateDpd.field(QStringLiteral("id")).asString()));
    add("recipient_address_note", freeText(ui->EditAdresa->text()));
    // The flag is inverted: a legal person is sent as recipient_private_person=False.
    add("recipient_private_person", legalPerson ? "False" : "True");
    add("parcelsCount", plain(ui->EditNrColete->text()));
    add("totalWeight", plain(ui->EditGrTotala->text()));
    add("recipient_phone", plain(ui->EditTelefonDestinatar->text()));
    // The pickup date goes out as yyyy-MM-dd, whatever the locale's short date format is.
    add("pickup_date", plain(ui->DateEditPreluare->date().toString(QStringLiteral("yyyy-MM-dd"))));
    add("shipment_note", freeText(ui->EditObservatii->text()));
    return baseUrl + QStringLiteral("/shipment?") + QString::fromLatin1(query);
}

void TwAwbDpdTrimite::ButtonSelectClick()
{
    selectLocality(dsLocalitateDpd, LocalityList::Dpd, ui->EditLocalitate, ui->EditJudet);
}

void TwAwbDpdTrimite::EditFilterLocalitChangeTracking()
{
    // Filters the locality list by the "name" column, using the filter text exactly as typed.
    filterLocalities(dsLocalitateDpd, QStringLiteral("name"), ui->EditFilterLocalit->text());
}

void TwAwbDpdTrimite::dsLocalitateDpdFilterRecord(PgQuery *DataSet, bool &Accept)
{
    localityFilterRecord(DataSet, Accept);
}

void TwAwbDpdTrimite::CheckBoxRambursChange()
{
    // The same helper as the FanCourier form. It receives the tick, the amount box and the
    // handed-over amount.
    cashOnDeliveryChanged(ui->CheckBoxRamburs, ui->NumberBoxRamburs, paramRamburs);
}

void TwAwbDpdTrimite::Grid1SelChanged()
{
}

QString selectedComboItem(QComboBox *combo, const QString &what)
{
    const QString typed = combo->currentText();
    // MatchFixedString compares without case. Typing "standard" therefore finds the item
    // "Standard" at its index, and a text that matches no item gives -1.
    const int index = combo->findText(typed, Qt::MatchFixedString);
    if (index < 0)
        throw AppError(QStringLiteral("%1: \"%2\" nu este in lista. Alegeti o valoare din lista.").arg(what, typed));
    combo->setCurrentIndex(index);
    // Rewrites the edit text with the item's own spelling. In the example above, the combo shows
    // "Standard" and returns it.
    combo->setEditText(combo->itemText(index));
    return combo->itemText(index);
}
