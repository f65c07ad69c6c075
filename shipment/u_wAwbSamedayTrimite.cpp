#include "shipment/u_wAwbSamedayTrimite.h"

#include <cmath>

#include <QShowEvent>

#include "awb/u_dmAWB.h"
#include "awb/u_fmxProcAWB.h"
#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "platform/core/JsonText.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "shipment/SmdNemoPrep.h"
#include "ui_u_wAwbSamedayTrimite.h"

TwAwbSamedayTrimite *wAwbSamedayTrimite = nullptr;

namespace
{
    const QString kPersoanaJuridica = QStringLiteral("Persoana juridica");
    const QString kPersoanaFizica = QStringLiteral("Persoana fizica");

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

TwAwbSamedayTrimite::TwAwbSamedayTrimite(QWidget *parent)
    : Form(parent)
    , ui(new Ui::TwAwbSamedayTrimite)
    , RESTRequest1(&RESTClient1, &RESTResponse1)
{
    ui->setupUi(this);

    ui->NumberBoxNrColete->setDecimalDigits(0);
    ui->NumberBoxNrColete->setRange(1, 100);
    ui->NumberBoxNrColete->setValueText(QStringLiteral("1"));
    ui->NumberBoxGrTotala->setDecimalDigits(2);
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
    dsFirmaServiciiWeb.setSql(smdnemo::firmaServiciiWebSql(QStringLiteral("SameDay"), false));
    dsLocalitateSmd.setObjectName(QStringLiteral("dsLocalitateSmd"));
    dsLocalitateSmd.setConnection(&dmCon->conZubGen);
    dsLocalitateSmd.setSql(QStringLiteral(
        "select *,\n case when count(*) over w > 1 then localitate || ' (' || localitate_sup || ')' else localitate end "
        "as localitate_calc\nfrom localitate_smd\nWINDOW w AS (PARTITION BY localitate, judet)\norder by localitate,\n"
        " cod_judet,\n localitate_sup\n;"));
    dsLocalitateSmd.setFieldOrder({QStringLiteral("localitate"), QStringLiteral("cod_judet"),
                                   QStringLiteral("localitate_sup"), QStringLiteral("id_localitate"),
                                   QStringLiteral("cod_postal"), QStringLiteral("judet"), QStringLiteral("id_judet"),
                                   QStringLiteral("localitate_calc")});
    dsLocalitateSmd.setOnFilterRecord([this](PgQuery *d, bool &accept) { dsLocalitateSmdFilterRecord(d, accept); });

    m_linkFirme = new LinkGridToDataSource(&dsFirmaServiciiWeb, {GridColumn(QStringLiteral("client_den"), {}, 170, true)}, this);
    m_linkFirme->bind(ui->Grid1);
    m_linkDocumente = new LinkGridToDataSource(
        &dsJsonDoc,
        {GridColumn(QStringLiteral("data_doc"), {}, 80, true), GridColumn(QStringLiteral("tip_doc"), {}, 60, true),
         GridColumn(QStringLiteral("nr_doc"), {}, 90, true), GridColumn(QStringLiteral("nr_cmdc"), {}, 90, true)},
        this);
    m_linkDocumente->bind(ui->Grid2);
    m_linkLocalitati = new LinkGridToDataSource(
        &dsLocalitateSmd,
        {GridColumn(QStringLiteral("localitate_calc"), QStringLiteral("localitate"), 200, true),
         GridColumn(QStringLiteral("judet"), {}, 120, true), GridColumn(QStringLiteral("id_localitate"), {}, 90, true),
         GridColumn(QStringLiteral("id_judet"), {}, 90, true)},
        this);
    m_linkLocalitati->bind(ui->Grid3);

    setButtonModalResult(ui->ButtonScrieAwb, mrOk);
    connectButton(ui->ButtonScrieAwb, this, &TwAwbSamedayTrimite::ButtonScrieAwbClick);
    connectButton(ui->ButtonLocalitSelect, this, &TwAwbSamedayTrimite::ButtonLocalitSelectClick);
    connectGuarded(ui->CheckBoxRamburs, &QCheckBox::stateChanged, this, &TwAwbSamedayTrimite::CheckBoxRambursChange);
    connectGuarded(ui->EditFilterLocalit, &QLineEdit::textChanged, this,
                   &TwAwbSamedayTrimite::EditFilterLocalitChangeTracking);
    connectGuarded(ui->EditFilterJud, &QLineEdit::textChanged, this, &TwAwbSamedayTrimite::EditFilterJudChangeTracking);
}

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
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TwAwbSamedayTrimite::FormShow()
{
    dsLocalitateSmd.setFiltered(false);
    ui->EditFilterLocalit->clear();
    ui->EditFilterJud->clear();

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
    dsLocalitateSmd.openOrRefresh();

    const bool juridica = !dsDocPartener.isEmpty() && !dsDocPartener.field(QStringLiteral("da_nu_persoana_juridica")).isNull()
                          && dsDocPartener.field(QStringLiteral("da_nu_persoana_juridica")).asBoolean();
    ui->LabelTipDestinatar->setText(juridica ? kPersoanaJuridica : kPersoanaFizica);

    smdnemo::prefillRecipient(dsDocPartener, {ui->EditNumeDestinatar, ui->EditPersContactDestinatar,
                                              ui->EditTelefonDestinatar, ui->EditEmail, ui->EditJudet,
                                              ui->EditLocalitate, ui->EditAdresa});

    paramObservatii = smdnemo::remarks(dsJsonDoc, paramNrDocBaza, i);
    ui->EditObservatii->setText(paramObservatii);

    ui->NumberBoxGrTotala->setValueText(smdnemo::numberText(paramGreutateTotala));
    ui->NumberBoxRamburs->setValueText(smdnemo::numberText(paramRamburs));

    // The walk above ended on the last document: its type decides the cash on delivery.
    const bool avizLast = !dsJsonDoc.isEmpty() && dsJsonDoc.field(QStringLiteral("tip_doc")).asString() == QLatin1String("AVZ_C");
    ui->CheckBoxRamburs->setChecked(!avizLast);
    ui->NumberBoxRamburs->setValueText(avizLast ? QString() : smdnemo::numberText(paramRamburs));
}

void TwAwbSamedayTrimite::CheckBoxRambursChange()
{
    ui->NumberBoxRamburs->setValueText(ui->CheckBoxRamburs->isChecked() ? smdnemo::numberText(paramRamburs) : QString());
}

void TwAwbSamedayTrimite::EditFilterLocalitChangeTracking()
{
    smdnemo::applyLocalityFilter(dsLocalitateSmd, QStringLiteral("localitate"), ui->EditFilterLocalit->text());
}

void TwAwbSamedayTrimite::EditFilterJudChangeTracking()
{
    smdnemo::applyLocalityFilter(dsLocalitateSmd, QStringLiteral("judet"), ui->EditFilterJud->text());
}

void TwAwbSamedayTrimite::dsLocalitateSmdFilterRecord(PgQuery *DataSet, bool &Accept)
{
    Q_UNUSED(Accept);
    DataSet->setFilterCaseInsensitive(true);
}

void TwAwbSamedayTrimite::ButtonLocalitSelectClick()
{
    const bool empty = dsLocalitateSmd.isEmpty();
    ui->EditLocalitate->setText(empty ? QString() : dsLocalitateSmd.field(QStringLiteral("localitate_calc")).asString());
    ui->EditJudet->setText(empty ? QString() : dsLocalitateSmd.field(QStringLiteral("judet")).asString());
}

void TwAwbSamedayTrimite::checkRequired() const
{
    if (ui->EditNumeDestinatar->text().isEmpty())
        throw AppError(required(QStringLiteral("Nume")));
    if (ui->LabelTipDestinatar->text() == kPersoanaJuridica && ui->EditPersContactDestinatar->text().isEmpty())
        throw AppError(required(QStringLiteral("Persoana contact")));
    if (ui->EditTelefonDestinatar->text().isEmpty())
        throw AppError(required(QStringLiteral("Telefon")));
}

void TwAwbSamedayTrimite::locateLocality()
{
    if (!dsLocalitateSmd.locate({QStringLiteral("localitate_calc"), QStringLiteral("judet")},
                                {ui->EditLocalitate->text(), ui->EditJudet->text()}, true))
        throw AppError(QStringLiteral("Nu s-a gasit localitatea, judet. Alegeti localitatea din nomenclator"));
}

void TwAwbSamedayTrimite::ButtonScrieAwbClick()
{
    // An AWB always covers at least one document.
    if (dsJsonDoc.isEmpty())
        throw AppError(QStringLiteral("Nu exista niciun document pentru care sa se emita AWB-ul."));
    checkRequired();
    locateLocality();
    const QString idLocalitate = dsLocalitateSmd.field(QStringLiteral("id_localitate")).asString();
    const QString idJudet = dsLocalitateSmd.field(QStringLiteral("id_judet")).asString();
    if (ui->EditAdresa->text().isEmpty())
        throw AppError(QStringLiteral("Completati adresa de livrare."));
    if (ui->NumberBoxNrColete->text().isEmpty())
        throw AppError(QStringLiteral("Trebuie sa completati numarul de colete."));
    if (ui->NumberBoxNrColete->text() == QLatin1String("0"))
        throw AppError(QStringLiteral("Numarul minim de colete este 1."));
    if (!(ui->NumberBoxGrTotala->value() > 0))
        throw AppError(QStringLiteral("Greutatea trebuie sa fie mai mare de 0.00"));

    const QString tipDestinatar = codeOf(ui->LabelTipDestinatar->text(), {{"Persoana juridica", "1"}, {"Persoana fizica", "0"}});
    const QString serviciu = ui->ComboEditServiciu->currentText();
    const QString codServiciu = codeOf(serviciu, {{"24H", "7"}, {"Retur Standard", "10"}});
    const QString codPachet = codeOf(ui->ComboEditTipPachet->currentText(), {{"Colet", "0"}, {"Plic", "1"}, {"Colet mare", "2"}});

    const double total = ui->NumberBoxGrTotala->value();
    const int colete = int(ui->NumberBoxNrColete->value());
    // Rounded to hundredths, halves away from zero; written as that two-decimal value.
    const double sutimi = std::floor(total / colete / 0.01 + 0.5);
    const QString greutateColet = smdnemo::numberText(sutimi / 100);

    fmxProcAWB->GetTokenSameDay();

    RESTClient1.setBaseUrl(fmxProcAWB->vBaseUrlSameDay);
    RESTRequest1.setResource(QStringLiteral("api/awb"));
    RESTRequest1.setMethod(RestMethod::Post);
    RESTRequest1.clearParams();
    RESTRequest1.addParam(QStringLiteral("X-AUTH-TOKEN"), fmxProcAWB->vTokenSameDay, RestParamKind::Header);
    auto body = [this](const QString &name, const QString &value) { RESTRequest1.addParam(name, value, RestParamKind::Body); };
    body(QStringLiteral("pickupPoint"), dsFirmaServiciiWeb.isEmpty() ? QString() : dsFirmaServiciiWeb.field(QStringLiteral("client_id")).asString());
    body(QStringLiteral("contactPerson"), dsFirmaServiciiWeb.isEmpty() ? QString() : dsFirmaServiciiWeb.field(QStringLiteral("id_eu")).asString());
    body(QStringLiteral("packageType"), codPachet);
    body(QStringLiteral("packageNumber"), QString::number(colete));
    body(QStringLiteral("packageWeight"), smdnemo::numberText(total));
    body(QStringLiteral("service"), codServiciu);
    body(QStringLiteral("awbPayment"), QStringLiteral("1"));
    body(QStringLiteral("cashOnDelivery"), ui->NumberBoxRamburs->text());
    body(QStringLiteral("insuredValue"), ui->NumberBoxValAsigurata->text());
    body(QStringLiteral("thirdPartyPickup"), QStringLiteral("0"));
    if (tipDestinatar == QLatin1String("1") || tipDestinatar == QLatin1String("0")) {
        body(QStringLiteral("awbRecipient[personType]"), tipDestinatar);
        if (tipDestinatar == QLatin1String("1")) {
            body(QStringLiteral("awbRecipient[companyName]"), ui->EditNumeDestinatar->text());
            body(QStringLiteral("awbRecipient[name]"), ui->EditPersContactDestinatar->text());
        } else {
            body(QStringLiteral("awbRecipient[name]"), ui->EditNumeDestinatar->text());
        }
    }
    body(QStringLiteral("awbRecipient[phoneNumber]"), ui->EditTelefonDestinatar->text());
    body(QStringLiteral("awbRecipient[county]"), idJudet);
    body(QStringLiteral("awbRecipient[city]"), idLocalitate);
    body(QStringLiteral("awbRecipient[address]"), ui->EditAdresa->text());
    body(QStringLiteral("observation"), ui->EditObservatii->text());
    for (int k = 0; k < colete; ++k)
        body(QStringLiteral("parcels[%1][weight]").arg(k), greutateColet);
    RESTRequest1.execute();
    if (RESTResponse1.statusCode() != 201)
        throw AppError(QStringLiteral("Error Message, StatusCode = %1").arg(RESTResponse1.statusCode()));

    recordAwb(serviciu);
}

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
    try {
        scrie.execute();
    } catch (const AppError &e) {
        // SameDay has issued the AWB: the operator must learn which one the register lacks.
        std::optional<QString> awb;
        try {
            const std::optional<QJsonObject> json = parseJsonObject(reply);
            awb = json ? jsonMemberText(*json, QStringLiteral("awbNumber")) : std::nullopt;
        } catch (const AppError &) {
            // Not a JSON object: the raw reply names the AWB instead.
        }
        throw AppError(QStringLiteral("SameDay a emis AWB-ul %1, dar inregistrarea lui a esuat: %2")
                           .arg(awb ? *awb : QStringLiteral("din raspunsul ") + reply, e.message()));
    }
}
