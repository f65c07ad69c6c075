#include "shipment/u_wAwbNemoTrimite.h"

#include <QShowEvent>

#include "awb/u_dmAWB.h"
#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "platform/core/JsonText.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "shipment/SmdNemoPrep.h"
#include "ui_u_wAwbNemoTrimite.h"

TwAwbNemoTrimite *wAwbNemoTrimite = nullptr;

namespace
{
    QString required(const QString &field)
    {
        return QStringLiteral("Campul \"%1\" este obligatoriu sa-l completati.").arg(field);
    }
}

TwAwbNemoTrimite::TwAwbNemoTrimite(QWidget *parent)
    : Form(parent)
    , ui(new Ui::TwAwbNemoTrimite)
    , RESTRequest1(&RESTClient1, &RESTResponse1)
{
    ui->setupUi(this);

    ui->NumberBoxNrColete->setDecimalDigits(0);
    ui->NumberBoxNrColete->setRange(1, 100);
    ui->NumberBoxNrColete->setValueText(QStringLiteral("1"));
    ui->NumberBoxGrTotala->setDecimalDigits(0);
    ui->NumberBoxGrTotala->setRange(0, 100);
    ui->NumberBoxRamburs->setDecimalDigits(2);
    ui->NumberBoxRamburs->setRange(0, 9999999999.0);
    ui->NumberBoxValAsigurata->setDecimalDigits(2);
    ui->NumberBoxValAsigurata->setRange(0, 9999999999.0);

    dsJsonDoc.setObjectName(QStringLiteral("dsJsonDoc"));
    dsJsonDoc.setConnection(&dmCon->conZub);
    dsJsonDoc.setSql(smdnemo::jsonDocSql());
    dsDocPartener.setObjectName(QStringLiteral("dsDocPartener"));
    dsDocPartener.setConnection(&dmCon->conZub);
    dsDocPartener.setSql(smdnemo::docPartenerSql());
    dsFirmaServiciiWeb.setObjectName(QStringLiteral("dsFirmaServiciiWeb"));
    dsFirmaServiciiWeb.setConnection(&dmCon->conZub);
    dsFirmaServiciiWeb.setSql(smdnemo::firmaServiciiWebSql(QStringLiteral("NemoExpres"), true));
    dsLocalitateNemo.setObjectName(QStringLiteral("dsLocalitateNemo"));
    dsLocalitateNemo.setConnection(&dmCon->conZubGen);
    dsLocalitateNemo.setSql(QStringLiteral("select *\nfrom localitate_nemo\norder by localitate\n;"));
    dsLocalitateNemo.setFieldOrder({QStringLiteral("localitate"), QStringLiteral("judet")});
    dsLocalitateNemo.setOnFilterRecord([this](PgQuery *d, bool &accept) { dsLocalitateNemoFilterRecord(d, accept); });

    m_linkFirme = new LinkGridToDataSource(&dsFirmaServiciiWeb,
                                           {GridColumn(QStringLiteral("client_den"), {}, 80, true),
                                            GridColumn(QStringLiteral("client_id"), {}, 60, true),
                                            GridColumn(QStringLiteral("nume_eu"), {}, 200, true)},
                                           this);
    m_linkFirme->bind(ui->Grid1);
    m_linkDocumente = new LinkGridToDataSource(
        &dsJsonDoc,
        {GridColumn(QStringLiteral("data_doc"), {}, 80, true), GridColumn(QStringLiteral("tip_doc"), {}, 60, true),
         GridColumn(QStringLiteral("nr_doc"), {}, 90, true), GridColumn(QStringLiteral("nr_cmdc"), {}, 90, true)},
        this);
    m_linkDocumente->bind(ui->Grid2);
    m_linkLocalitati = new LinkGridToDataSource(
        &dsLocalitateNemo,
        {GridColumn(QStringLiteral("localitate"), {}, 200, true), GridColumn(QStringLiteral("judet"), {}, 150, true)}, this);
    m_linkLocalitati->bind(ui->Grid3);

    setButtonModalResult(ui->ButtonScrieAwb, mrOk);
    connectButton(ui->ButtonScrieAwb, this, &TwAwbNemoTrimite::ButtonScrieAwbClick);
    connectButton(ui->ButtonLocalitSelect, this, &TwAwbNemoTrimite::ButtonLocalitSelectClick);
    connectGuarded(ui->CheckBoxRamburs, &QCheckBox::stateChanged, this, &TwAwbNemoTrimite::CheckBoxRambursChange);
    connectGuarded(ui->EditFilterLocalit, &QLineEdit::textChanged, this, &TwAwbNemoTrimite::EditFilterLocalitChangeTracking);
    connectGuarded(ui->EditFilterJud, &QLineEdit::textChanged, this, &TwAwbNemoTrimite::EditFilterJudChangeTracking);
}

TwAwbNemoTrimite::~TwAwbNemoTrimite()
{
    disconnect(ui->CheckBoxRamburs, nullptr, this, nullptr);
    disconnect(ui->EditFilterLocalit, nullptr, this, nullptr);
    disconnect(ui->EditFilterJud, nullptr, this, nullptr);
    delete ui;
}

void TwAwbNemoTrimite::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TwAwbNemoTrimite::FormShow()
{
    dsJsonDoc.setParam(QStringLiteral("pJson"), paramDocumente);
    dsJsonDoc.openOrRefresh();
    const QVariant dataDoc = dsJsonDoc.isEmpty() ? QVariant() : dsJsonDoc.field(QStringLiteral("data_doc")).value();
    const QString tipDoc = dsJsonDoc.isEmpty() ? QString() : dsJsonDoc.field(QStringLiteral("tip_doc")).asString();
    const QString nrDoc = dsJsonDoc.isEmpty() ? QString() : dsJsonDoc.field(QStringLiteral("nr_doc")).asString();
    dsDocPartener.setParam(QStringLiteral("data_doc"), dataDoc);
    dsDocPartener.setParam(QStringLiteral("tip_doc"), tipDoc);
    dsDocPartener.setParam(QStringLiteral("nr_doc"), nrDoc);
    dsDocPartener.openOrRefresh();
    dsFirmaServiciiWeb.setParam(QStringLiteral("pDataDoc"), dataDoc);
    dsFirmaServiciiWeb.setParam(QStringLiteral("pTipDoc"), tipDoc);
    dsFirmaServiciiWeb.setParam(QStringLiteral("pNrDoc"), nrDoc);
    dsFirmaServiciiWeb.openOrRefresh();
    dsLocalitateNemo.openOrRefresh();

    smdnemo::prefillRecipient(dsDocPartener, {ui->EditNumeDestinatar, ui->EditPersContactDestinatar,
                                              ui->EditTelefonDestinatar, ui->EditEmail, ui->EditJudet,
                                              ui->EditLocalitate, ui->EditAdresa});

    ui->NumberBoxGrTotala->setValueText(smdnemo::numberText(paramGreutateTotala));
    ui->NumberBoxRamburs->setValueText(smdnemo::numberText(paramRamburs));

    // Decided on the first document, before the remarks walk moves on.
    const bool avizFirst = tipDoc == QLatin1String("AVZ_C");
    ui->CheckBoxRamburs->setChecked(!avizFirst);
    ui->NumberBoxRamburs->setValueText(avizFirst ? QString() : smdnemo::numberText(paramRamburs));

    ui->EditContinut->setText(paramDenScurtaAgg);

    paramObservatii = smdnemo::remarks(dsJsonDoc, paramNrDocBaza, i);
    ui->EditObservatii->setText(paramObservatii);
}

void TwAwbNemoTrimite::CheckBoxRambursChange()
{
    ui->NumberBoxRamburs->setValueText(ui->CheckBoxRamburs->isChecked() ? smdnemo::numberText(paramRamburs) : QString());
}

void TwAwbNemoTrimite::EditFilterLocalitChangeTracking()
{
    smdnemo::applyLocalityFilter(dsLocalitateNemo, QStringLiteral("localitate"), ui->EditFilterLocalit->text());
}

void TwAwbNemoTrimite::EditFilterJudChangeTracking()
{
    smdnemo::applyLocalityFilter(dsLocalitateNemo, QStringLiteral("judet"), ui->EditFilterJud->text());
}

void TwAwbNemoTrimite::dsLocalitateNemoFilterRecord(PgQuery *DataSet, bool &Accept)
{
    Q_UNUSED(Accept);
    DataSet->setFilterCaseInsensitive(true);
}

void TwAwbNemoTrimite::ButtonLocalitSelectClick()
{
    const bool empty = dsLocalitateNemo.isEmpty();
    ui->EditLocalitate->setText(empty ? QString() : dsLocalitateNemo.field(QStringLiteral("localitate")).asString());
    ui->EditJudet->setText(empty ? QString() : dsLocalitateNemo.field(QStringLiteral("judet")).asString());
}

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

QString TwAwbNemoTrimite::accountField(const char *name)
{
    return dsFirmaServiciiWeb.isEmpty() ? QString() : dsFirmaServiciiWeb.field(QLatin1String(name)).asString();
}

void TwAwbNemoTrimite::ButtonScrieAwbClick()
{
    // An AWB always covers at least one document.
    if (dsJsonDoc.isEmpty())
        throw AppError(QStringLiteral("Nu exista niciun document pentru care sa se emita AWB-ul."));
    checkRequired();

    RESTClient1.setBaseUrl(accountField("protocol_transmisie") + QStringLiteral("://") + accountField("adresa_ip"));
    RESTRequest1.setResource(QStringLiteral("create_awb"));
    RESTRequest1.setMethod(RestMethod::Post);
    RESTRequest1.clearParams();
    auto body = [this](const QString &name, const QString &value) { RESTRequest1.addParam(name, value, RestParamKind::Body); };
    body(QStringLiteral("api_key"), accountField("user_pass"));
    body(QStringLiteral("type"), ui->ComboEditTipPachet->currentText());
    body(QStringLiteral("service_type"), QStringLiteral("standard"));
    body(QStringLiteral("payer"), ui->ComboEditPlataExpeditie->currentText());
    body(QStringLiteral("ramburs"), ui->NumberBoxRamburs->text());
    body(QStringLiteral("ramburs_type"), ui->ComboEditTipRamburs->currentText());
    body(QStringLiteral("cnt"), ui->NumberBoxNrColete->text());
    body(QStringLiteral("weight"), ui->NumberBoxGrTotala->text());
    body(QStringLiteral("insurance"), ui->NumberBoxValAsigurata->text());
    body(QStringLiteral("content"), ui->EditContinut->text());
    body(QStringLiteral("comments"), ui->EditObservatii->text());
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
    RESTRequest1.execute();
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("Error Message, StatusCode = %1").arg(RESTResponse1.statusCode()));

    const QString reply = RESTResponse1.content();
    const QString awb = awbNumberOf(reply);
    recordAwb(reply, awb);
    DialogService::instance()->showMessage(QStringLiteral("S-a generat awb-ul nr. ") + awb);
}

QString TwAwbNemoTrimite::awbNumberOf(const QString &reply) const
{
    std::optional<QString> no;
    try {
        const std::optional<QJsonObject> json = parseJsonObject(reply);
        const std::optional<QJsonValue> data = json ? jsonMember(*json, QStringLiteral("data")) : std::nullopt;
        if (data && data->isObject())
            no = jsonMemberText(data->toObject(), QStringLiteral("no"));
    } catch (const AppError &) {
        // JSON that is not an object carries no number either.
    }
    if (!no)
        throw AppError(QStringLiteral("NemoExpres nu a trimis numarul AWB-ului. Raspunsul curierului: ") + reply);
    return *no;
}

void TwAwbNemoTrimite::recordAwb(const QString &reply, const QString &awb)
{
    PgStoredProc &scrie = dmAWB->o_awb_multi_doc_scrie_awb_gen;
    scrie.setParam(QStringLiteral("pJsonDocs"), paramDocumente);
    scrie.setParam(QStringLiteral("pJsonAwb"), reply);
    scrie.setParam(QStringLiteral("pFirmaCurier"), QStringLiteral("NemoExpres"));
    scrie.setParam(QStringLiteral("pTipFluxAwb"), QStringLiteral("trimitere"));
    scrie.setParam(QStringLiteral("pTipAwb"), QStringLiteral("standard"));
    scrie.setParam(QStringLiteral("pLocEmitereAwb"), accountField("client_den"));
    try {
        scrie.execute();
    } catch (const AppError &e) {
        // NemoExpres has issued the AWB: the operator must learn which one the register lacks.
        throw AppError(QStringLiteral("NemoExpres a emis AWB-ul %1, dar inregistrarea lui a esuat: %2").arg(awb, e.message()));
    }
}
