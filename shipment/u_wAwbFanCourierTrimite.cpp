/*
 * Prepares, sends and records one FanCourier AWB, either for a single document with the positions
 * chosen for it or for several documents (paramMultiDoc). FormShow clears the previous result,
 * runs the document and recipient queries and opens the service and default-bank queries. It then
 * selects the default account, prefills the edits and proposes a service. The service combo,
 * applyService and the cash-on-delivery tick form a chain: a new selection runs applyService,
 * which sets the tick, and a change of the tick runs cashOnDeliveryChanged. The ellipsis buttons
 * open pick lists modally and copy the chosen row into the edits. ButtonScrieAWBClick sends the
 * fields through fncFanCourierScrieAWB, parses the reply, records the AWB, disables itself and
 * leaves the AWB number and cost in pAWBnr and pAWBtarif.
 */
#include "shipment/u_wAwbFanCourierTrimite.h"

#include <QDateTime>
#include <QLocale>
#include <QShowEvent>

#include "awb/u_dmAWB.h"
#include "awb/u_fmxProcAWB.h"
#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "platform/core/NumberText.h"
#include "platform/db/PgTransaction.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LinkFillControlToField.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "platform/ui/ShowModal.h"
#include "shipment/FanCourierImportReply.h"
#include "shipment/ShipmentPreparation.h"
#include "shipment/u_wEuBanca.h"
#include "shipment/u_wLocalitatiFan.h"
#include "shipment/u_wObservatii.h"
#include "shipment/u_wTipPlata.h"
#include "ui_u_wAwbFanCourierTrimite.h"

TwAwbFanCourierTrimite *wAwbFanCourierTrimite = nullptr;

namespace
{
    const QString kFanCourier = QStringLiteral("Fan Courier");
    const QString kContColector = QStringLiteral("Cont Colector");
    const QString kTipServiciu = QStringLiteral("tip_serviciu");

    // Reads one field of the query's current row as text; the field name is given as a Latin-1
    // literal.
    QString text(PgQuery &query, const char *field)
    {
        return query.field(QString::fromLatin1(field)).asString();
    }
}

TwAwbFanCourierTrimite::TwAwbFanCourierTrimite(QWidget *parent)
    : Form(parent)
    , ui(new Ui::TwAwbFanCourierTrimite)
{
    ui->setupUi(this);
    PgConnection *conZub = &dmCon->conZub;

    defineFanCourierAccounts(dsFirmaServiciiWeb, dsFirmaServiciiWebImplicit);
    LinkGridToDataSourceBindSourceDB3 =
        new LinkGridToDataSource(&dsFirmaServiciiWeb, pickupPointColumns(kFanCourier), this);
    LinkGridToDataSourceBindSourceDB3->setObjectName(QStringLiteral("LinkGridToDataSourceBindSourceDB3"));
    LinkGridToDataSourceBindSourceDB3->bind(ui->Grid1);

    dsFcTipServiciu.setObjectName(QStringLiteral("dsFcTipServiciu"));
    dsFcTipServiciu.setConnection(conZub);
    dsFcTipServiciu.setSql(QStringLiteral("select * from fc_tip_serviciu order by tip_serviciu;"));
    dsFcTipServiciu.setFieldOrder({kTipServiciu});
    // tip_serviciu is the only ordered field of the service list, and it is marked required.
    dsFcTipServiciu.setFieldRequired(kTipServiciu, true);
    // Links the service combo to the tip_serviciu column. FormShow opens the query before it
    // chooses a service in the combo.
    LinkFillControlToField1 = new LinkFillControlToField(ui->ComboBoxTipServiciu, &dsFcTipServiciu, kTipServiciu, this);
    LinkFillControlToField1->setObjectName(QStringLiteral("LinkFillControlToField1"));

    dsBanca.setObjectName(QStringLiteral("dsBanca"));
    dsBanca.setConnection(conZub);
    // Reads only the company's default bank account, and at most one row of it; applyService
    // copies its bank and IBAN.
    dsBanca.setSql(QStringLiteral("select * from eu_banca where da_nu_implicit limit 1;"));
    dsBanca.setFieldOrder({"banca", "cont_banca", "moneda", "da_nu_implicit", "da_nu_implicit_pos", "conts", "conta",
                           "jurnal", "eu_punct_lucru", "tip_cont_banca", "nr_zile_medie_an_default",
                           "zile_decalaj_dobinda_finala", "discontinued", "partener_dividende"});

    defineRecipientQuery(dsDocPartener, true);
    defineDocumentsQuery(dsJsonDoc);
    // This form's documents grid keeps its own date column widths.
    QList<GridColumn> documentColumns = documentGridColumns();
    documentColumns[0].width = 70;
    documentColumns[6].width = 70;
    LinkGridToDataSourceBindSourceDB22 = new LinkGridToDataSource(&dsJsonDoc, documentColumns, this);
    LinkGridToDataSourceBindSourceDB22->setObjectName(QStringLiteral("LinkGridToDataSourceBindSourceDB22"));
    LinkGridToDataSourceBindSourceDB22->bind(ui->Grid2);

    // Emitted only when the selected index really changes.
    connectGuarded(ui->ComboBoxTipServiciu, &QComboBox::currentIndexChanged, this,
                   &TwAwbFanCourierTrimite::ComboBoxTipServiciuChange);
    connectGuarded(ui->CheckBoxRamburs, &QCheckBox::toggled, this, &TwAwbFanCourierTrimite::CheckBoxRambursChange);
    connectButton(ui->EllipsesEditButton1, this, &TwAwbFanCourierTrimite::EllipsesEditButton1Click);
    connectButton(ui->EllipsesEditButton2, this, &TwAwbFanCourierTrimite::EllipsesEditButton2Click);
    connectButton(ui->EllipsesEditButton3, this, &TwAwbFanCourierTrimite::EllipsesEditButton3Click);
    connectButton(ui->EllipsesEditButton4, this, &TwAwbFanCourierTrimite::EllipsesEditButton4Click);
    connectButton(ui->EllipsesEditButton5, this, &TwAwbFanCourierTrimite::EllipsesEditButton5Click);
    connectButton(ui->EllipsesEditButton6, this, &TwAwbFanCourierTrimite::EllipsesEditButton6Click);
    setButtonModalResult(ui->ButtonScrieAWB, mrOk);
    connectButton(ui->ButtonScrieAWB, this, &TwAwbFanCourierTrimite::ButtonScrieAWBClick);
}

TwAwbFanCourierTrimite::~TwAwbFanCourierTrimite()
{
    // The combo still signals while it goes: no handler may run on the half-destroyed form.
    disconnect(ui->ComboBoxTipServiciu, nullptr, this, nullptr);
    disconnect(ui->CheckBoxRamburs, nullptr, this, nullptr);
    delete ui;
}

void TwAwbFanCourierTrimite::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TwAwbFanCourierTrimite::FormShow()
{
    ShipmentShowing::Preparing preparing(m_showing);
    // Cleared at each showing, so that a caller reading the result after a cancelled or failed
    // send finds it empty and not the previous AWB.
    pAWBnr.clear();
    pAWBtarif.clear();
    const QString shortDate = QLocale().toString(paramDataDoc, QLocale::ShortFormat);
    // Only multi-document mode runs the documents query and shows its grid. A single document is
    // named in the label instead, for example "Factura nr. 123 din " followed by the locale's
    // short date.
    if (paramMultiDoc) {
        ui->Label2->setText(QStringLiteral("MultiDocument"));
        runDocuments(dsJsonDoc, paramDocumente);
        ui->GroupBoxDocumenteSelectExp->show();
    } else {
        ui->Label2->setText(paramTipDoc + QStringLiteral(" nr. ") + paramNrDoc + QStringLiteral(" din ") + shortDate +
                            QStringLiteral("  "));
        ui->GroupBoxDocumenteSelectExp->hide();
    }
    dsFcTipServiciu.openOrRefresh();
    // The default account is looked up from the document before runFanCourierAccounts, which
    // receives it.
    const QString account = fanCourierImplicitAccount(dsFirmaServiciiWebImplicit, paramDataDoc, paramTipDoc, paramNrDoc);
    runRecipient(dsDocPartener, paramDataDoc, paramTipDoc, paramNrDoc);
    runFanCourierAccounts(dsFirmaServiciiWeb, account);
    // Re-enabled because a successful send disables the button for the rest of that showing.
    ui->ButtonScrieAWB->setEnabled(true);

    RecipientEdits recipient{ui->EditNumeDestinatar, ui->EditPersContactDestinatar, ui->EditTelefonDestinatar,
                             ui->EditEmail,          ui->EditJudet,                 ui->EditLocalitate,
                             ui->EditAdresa,         ui->EditFax};
    prefillRecipient(dsDocPartener, recipient);
    dsBanca.openOrRefresh();

    const QString service = proposedService();
    // Runs ComboBoxTipServiciuChange when the selection changes; the next steps set the same.
    ui->ComboBoxTipServiciu->setCurrentIndex(ui->ComboBoxTipServiciu->findText(service, Qt::MatchExactly));
    ui->EditValoareDeclarata->clear();
    // An explicit call, because when the proposed service equals the current selection no index
    // change is signalled and ComboBoxTipServiciuChange does not run.
    applyService(service == kContColector);
    // Set after applyService, so this amount replaces whatever the tick handler wrote.
    ui->EditRamburs->setText(ui->CheckBoxRamburs->isChecked() ? generalNumberText(paramRamburs) : QString());

    ui->EditNrPlicuri->setText(QStringLiteral("0"));
    ui->EditNrColete->setText(QStringLiteral("1"));
    ui->EditGreutateTotala->setText(generalNumberText(paramGreutateTotala));
    ui->EditPlataExp->setText(QStringLiteral("Expeditor"));
    ui->EditPlataTranspRambursLa->setText(QStringLiteral("Expeditor"));
    ui->EditContinut->setText(paramDenScurtaAgg);
    ui->EditObservatii->setText(fanCourierRemarks(paramDataDoc, paramTipDoc, paramNrDoc, paramNrDocBaza));
    ui->ButtonScrieAWB->setEnabled(true);
}

// Order of choice: the document's delivery mode if it is in the service list, then the partner's
// default if it is listed, then "Cont Colector" for FactCI, and otherwise "Standard", which is not
// checked against the list. Example: a document mode "Express" that is not listed, a null partner
// default and FactCI give "Cont Colector".
QString TwAwbFanCourierTrimite::proposedService()
{
    const QStringList field{kTipServiciu};
    if (!paramModLivrareMarfaDoc.isEmpty() && dsFcTipServiciu.locate(field, {paramModLivrareMarfaDoc}))
        return paramModLivrareMarfaDoc;
    const PgField partnerDefault = dsDocPartener.field(QStringLiteral("mod_livrare_marfa_default"));
    if (!partnerDefault.isNull() && dsFcTipServiciu.locate(field, {partnerDefault.asString()}))
        return partnerDefault.asString();
    if (paramTipDoc == QLatin1String("FactCI"))
        return kContColector;
    return QStringLiteral("Standard");
}

// "Cont Colector" collects the cash on delivery into the company's default bank account.
void TwAwbFanCourierTrimite::applyService(bool contColector)
{
    // With Cont Colector, the bank and IBAN come from the current dsBanca row; any other service
    // blanks both edits.
    ui->EditBanca->setText(contColector ? text(dsBanca, "banca") : QString());
    ui->EditIBAN->setText(contColector ? text(dsBanca, "cont_banca") : QString());
    // A change of the tick runs CheckBoxRambursChange.
    ui->CheckBoxRamburs->setChecked(contColector);
}

void TwAwbFanCourierTrimite::ComboBoxTipServiciuChange()
{
    const QComboBox *combo = ui->ComboBoxTipServiciu;
    // With no selection (index -1), the combo's text is not compared, and the service counts as
    // not Cont Colector.
    applyService(combo->currentIndex() >= 0 && combo->currentText() == kContColector);
}

void TwAwbFanCourierTrimite::CheckBoxRambursChange()
{
    cashOnDeliveryChanged(ui->CheckBoxRamburs, ui->EditRamburs, paramRamburs);
}

void TwAwbFanCourierTrimite::pickLocality()
{
    // The form opens modally, and its callback copies the county and locality of the chosen row
    // only on OK.
    showModal(wLocalitatiFan, [this](int result) {
        if (result != mrOk)
            return;
        ui->EditJudet->setText(text(wLocalitatiFan->dsLocalitatiFan, "judet"));
        ui->EditLocalitate->setText(text(wLocalitatiFan->dsLocalitatiFan, "localitate"));
    });
}

void TwAwbFanCourierTrimite::EllipsesEditButton1Click()
{
    pickLocality();
}

void TwAwbFanCourierTrimite::EllipsesEditButton2Click()
{
    pickLocality();
}

void TwAwbFanCourierTrimite::EllipsesEditButton3Click()
{
    showModal(wEuBanca, [this](int result) {
        if (result != mrOk)
            return;
        ui->EditBanca->setText(text(wEuBanca->dsEuBanca, "banca"));
        ui->EditIBAN->setText(text(wEuBanca->dsEuBanca, "cont_banca"));
    });
}

void TwAwbFanCourierTrimite::pickPayer(QLineEdit *edit)
{
    // Only the target edit is captured, so one helper serves both payer buttons.
    showModal(wTipPlata, [edit](int result) {
        if (result == mrOk)
            edit->setText(text(wTipPlata->dsFcTipPlata, "tip_plata"));
    });
}

void TwAwbFanCourierTrimite::EllipsesEditButton4Click()
{
    pickPayer(ui->EditPlataExp);
}

void TwAwbFanCourierTrimite::EllipsesEditButton5Click()
{
    pickPayer(ui->EditPlataTranspRambursLa);
}

void TwAwbFanCourierTrimite::EllipsesEditButton6Click()
{
    showModal(wObservatii, [this](int result) {
        // Appends the chosen remark after "; ": "fragil" followed by "sunati" gives "fragil;
        // sunati".
        if (result == mrOk)
            ui->EditObservatii->setText(ui->EditObservatii->text() + QStringLiteral("; ") +
                                        text(wObservatii->dsFcObservatii, "observatie"));
    });
}

void TwAwbFanCourierTrimite::ButtonScrieAWBClick()
{
    m_showing.requirePrepared();
    // Without a selection, the combo's text is not a service from the list, so the send stops
    // here.
    if (ui->ComboBoxTipServiciu->currentIndex() < 0)
        throw AppError(QStringLiteral("Alegeti tipul serviciului"));
    // Only multi-document mode sends documents from the grid, so only that mode requires them.
    if (paramMultiDoc)
        requireDocuments(dsJsonDoc);
    const QString service = ui->ComboBoxTipServiciu->currentText();
    const QString clientDen = text(dsFirmaServiciiWeb, "client_den");
    const QString baseUrl =
        text(dsFirmaServiciiWeb, "protocol_transmisie") + QStringLiteral("://") + text(dsFirmaServiciiWeb, "adresa_ip");
    // The empty text used for each parameter this form leaves blank.
    const QString none;
    const QString reply = fmxProcAWB->fncFanCourierScrieAWB(
        text(dsFirmaServiciiWeb, "client_id"), text(dsFirmaServiciiWeb, "user_name"),
        text(dsFirmaServiciiWeb, "user_pass"), baseUrl, service, ui->EditBanca->text(), ui->EditIBAN->text(),
        ui->EditNrPlicuri->text(), ui->EditNrColete->text(), ui->EditGreutateTotala->text(), ui->EditPlataExp->text(),
        ui->EditRamburs->text(), ui->EditPlataTranspRambursLa->text(), ui->EditValoareDeclarata->text(), none,
        ui->EditObservatii->text(), ui->EditContinut->text(), ui->EditNumeDestinatar->text(),
        ui->EditPersContactDestinatar->text(), ui->EditTelefonDestinatar->text(), ui->EditFax->text(),
        ui->EditEmail->text(), ui->EditJudet->text(), ui->EditLocalitate->text(), ui->EditAdresa->text(), none, none,
        none, none, none, none, none, none, none, ui->EditRestituire->text(), none, none, none, none);
    const FanCourierImportReply accepted = readFanCourierImportReply(reply);
    // The AWB is recorded before the button is disabled and the result is published. If recording
    // fails, the button stays enabled and pAWBnr stays empty.
    recordAwb(accepted.awb, service, clientDen);
    ui->ButtonScrieAWB->setEnabled(false);
    pAWBnr = accepted.awb;
    pAWBtarif = accepted.cost;
}

void TwAwbFanCourierTrimite::recordAwb(const QString &awb, const QString &service, const QString &clientDen)
{
    // Everything that fails here happens after FanCourier has issued the AWB, so each error is
    // raised again with that AWB number in it.
    try {
        // Several documents are recorded by one stored procedure, which receives the documents
        // JSON.
        if (paramMultiDoc) {
            PgStoredProc &record = dmAWB->o_awb_multi_doc_scrie_awb;
            record.setParam(QStringLiteral("pJson"), paramDocumente);
            record.setParam(QStringLiteral("pAwb"), awb);
            record.setParam(QStringLiteral("pTipFluxAwb"), QStringLiteral("trimitere"));
            record.setParam(QStringLiteral("pTipAwb"), service);
            record.setParam(QStringLiteral("pLocEmitereAwb"), clientDen);
            record.execute();
            return;
        }
        // A single document gets an AWB row, and its positions (pScv, from paramSecvente) are
        // marked with the same AWB.
        PgSQL &insert = dmAWB->cmdScrieAWB;
        insert.setParam(QStringLiteral("pawb"), awb);
        insert.setParam(QStringLiteral("pfirma_curier"), kFanCourier);
        insert.setParam(QStringLiteral("pdata_doc"), paramDataDoc);
        insert.setParam(QStringLiteral("ptip_doc"), paramTipDoc);
        insert.setParam(QStringLiteral("pnr_doc"), paramNrDoc);
        insert.setParam(QStringLiteral("pdata_awb"), QDateTime::currentDateTime());
        insert.setParam(QStringLiteral("ptip_flux_awb"), QStringLiteral("trimitere"));
        insert.setParam(QStringLiteral("ptip_awb"), service);
        insert.setParam(QStringLiteral("ploc_emitere_awb"), clientDen);
        PgSQL &mark = dmAWB->cmdActualizeazaDoc_poz;
        mark.setParam(QStringLiteral("pawb"), awb);
        mark.setParam(QStringLiteral("pfirma_curier"), kFanCourier);
        mark.setParam(QStringLiteral("pDataDoc"), paramDataDoc);
        mark.setParam(QStringLiteral("pTipDoc"), paramTipDoc);
        mark.setParam(QStringLiteral("pNrDoc"), paramNrDoc);
        mark.setParam(QStringLiteral("pScv"), paramSecvente);
        // The AWB row and its positions are recorded together or not at all.
        runInTransaction(dmCon->conZub, [&] {
            insert.execute();
            mark.execute();
        });
    } catch (const std::exception &e) {
        // The message comes from AppError's own text when the error is an AppError, and from
        // what() for any other std::exception.
        const QString reason = dynamic_cast<const AppError *>(&e) ? static_cast<const AppError &>(e).message()
                                                                   : QString::fromUtf8(e.what());
        throw AppError(QStringLiteral("FanCourier a emis AWB-ul %1, dar el nu a putut fi inregistrat: %2")
                           .arg(awb, reason));
    }
}
