#include "documents/u_wAwbMultiDoc.h"

#include <QDate>
#include <QHeaderView>
#include <QShowEvent>

#include "awb/u_dmAWB.h"
#include "common/u_mFilterDs.h"
#include "documents/DocumentChecks.h"
#include "platform/core/AppError.h"
#include "platform/core/DocumentKey.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LateLinks.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "platform/ui/ShowModal.h"
#include "shipment/u_wAwbDpdTrimite.h"
#include "shipment/u_wAwbFanCourierTrimite.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "shipment/u_wAwbSamedayTrimite.h"
#include "ui_u_wAwbMultiDoc.h"

TwAwbMultiDoc *wAwbMultiDoc = nullptr;

namespace
{
    // Columns of Grid1: only the tick can be changed.
    QList<GridColumn> gridColumns()
    {
        return {
            GridColumn(QStringLiteral("selected"), QString(), 55, false),
            GridColumn(QStringLiteral("partener"), QString(), 200, true),
            GridColumn(QStringLiteral("partener_punct_lucru"), QStringLiteral("partenerPL"), 150, true),
            GridColumn(QStringLiteral("magazie_punct_lucru"), QStringLiteral("magPL"), 100, true),
            GridColumn(QStringLiteral("magazie_sursa"), QStringLiteral("magSursa"), 70, true),
            GridColumn(QStringLiteral("data_doc"), QString(), 75, true),
            GridColumn(QStringLiteral("tip_doc"), QString(), 70, true),
            GridColumn(QStringLiteral("nr_doc"), QString(), 100, true),
            GridColumn(QStringLiteral("magazie_dest"), QStringLiteral("magDest"), 70, true),
            GridColumn(QStringLiteral("data_cmdc"), QString(), 75, true),
            GridColumn(QStringLiteral("nr_cmdc"), QString(), 100, true),
        };
    }

    // The hand-over fields every shipment form takes from an issue.
    template<typename ShipmentForm, typename Issue>
    void handOverTotals(ShipmentForm *form, const Issue &issue)
    {
        form->paramGreutateTotala = issue.totals.greutateTotala;
        form->paramRamburs = issue.totals.valRamburs;
        form->paramDocumente = issue.documentKeys;
    }
}

TwAwbMultiDoc::TwAwbMultiDoc(QWidget *parent)
    : Form(parent)
    , ui(new Ui::TwAwbMultiDoc)
{
    ui->setupUi(this);
    ui->Grid1->horizontalHeader()->setSectionsMovable(true);
    ui->Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    connectButton(ui->ButtonCauta, this, &TwAwbMultiDoc::ButtonCautaClick);
    connectButton(ui->ButtonFilter, this, &TwAwbMultiDoc::ButtonFilterClick);
    connectButton(ui->ButtonGenAWB, this, &TwAwbMultiDoc::ButtonGenAWBClick);
    connectButton(ui->ButtonGenAwbDPD, this, &TwAwbMultiDoc::ButtonGenAwbDPDClick);
    connectButton(ui->ButtonGenAwbSMD, this, &TwAwbMultiDoc::ButtonGenAwbSMDClick);
    connectButton(ui->ButtonGenAwbNEMO, this, &TwAwbMultiDoc::ButtonGenAwbNEMOClick);
    LateLinks::whenAllExist([this] { linkDataSources(); });
}

TwAwbMultiDoc::~TwAwbMultiDoc()
{
    delete ui;
}

void TwAwbMultiDoc::linkDataSources()
{
    LinkGridToDataSourceBindSourceDB1 = new LinkGridToDataSource(&dmAWB->dsDocFaraAwb, gridColumns(), this);
    LinkGridToDataSourceBindSourceDB1->setObjectName(QStringLiteral("LinkGridToDataSourceBindSourceDB1"));
    LinkGridToDataSourceBindSourceDB1->bind(ui->Grid1);
}

void TwAwbMultiDoc::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TwAwbMultiDoc::FormShow()
{
    // The list stays as it is: it may belong to another start date until "Cauta".
    ui->DateEditDataIncep->setDate(QDate::currentDate().addDays(-1));
}

void TwAwbMultiDoc::ButtonCautaClick()
{
    // Every reading of the list starts with all rows unticked.
    dmAWB->dsDocFaraAwb.setParam(QStringLiteral("pDataIncep"), ui->DateEditDataIncep->date());
    dmAWB->dsDocFaraAwb.openOrRefresh();
}

void TwAwbMultiDoc::ButtonFilterClick()
{
    mFilterDs->handOver(QStringLiteral("Filtru - AWB MultiDocument"), ui->ButtonFilter, LinkGridToDataSourceBindSourceDB1,
                        ui->LabelFilterF);
}

QList<DocumentKey> TwAwbMultiDoc::tickedDocuments()
{
    PgQuery &list = dmAWB->dsDocFaraAwb;
    if (!list.isActive())
        throw AppError(QStringLiteral("Lista documentelor nu este deschisa. Apasati butonul \"Cauta\"."));
    const int selected = list.requireFieldIndex(QStringLiteral("selected"));
    const int dataDoc = list.requireFieldIndex(QStringLiteral("data_doc"));
    const int tipDoc = list.requireFieldIndex(QStringLiteral("tip_doc"));
    const int nrDoc = list.requireFieldIndex(QStringLiteral("nr_doc"));
    // The rows as the list shows them: in its order, without those the filter hides.
    QList<DocumentKey> keys;
    for (int row = 0; row < list.recordCount(); ++row) {
        if (list.value(row, selected).toBool())
            keys.append({list.value(row, dataDoc).toDate(), list.value(row, tipDoc).toString(),
                         list.value(row, nrDoc).toString()});
    }
    return keys;
}

TwAwbMultiDoc::ShipmentTotals TwAwbMultiDoc::shipmentTotals(const QString &documentKeys)
{
    PgStoredProc &info = dmAWB->o_awb_multi_doc_get_info_curier;
    info.setParam(QStringLiteral("pJson"), documentKeys);
    info.execute();
    ShipmentTotals totals;
    totals.greutateTotala = info.paramByName(QStringLiteral("pGreutateTotala")).asFloat();
    totals.valRamburs = info.paramByName(QStringLiteral("pValRamburs")).asFloat();
    totals.denScurtaAgg = info.paramByName(QStringLiteral("pDenScurtaAgg")).asString();
    totals.modLivrareMarfa = info.paramByName(QStringLiteral("pModLivrareMarfa")).asString();
    return totals;
}

TwAwbMultiDoc::Issue TwAwbMultiDoc::prepareIssue(const std::function<void(const DocumentKey &key)> &eachTicked)
{
    const QList<DocumentKey> ticked = tickedDocuments();
    // The list also offers documents that the single-document list refuses (cancelled, or
    // invoices made from a service report or a delivery note): none of them may reach an AWB.
    refuseDocumentsBarredFromAwb(ticked);
    if (eachTicked)
        for (const DocumentKey &key : ticked)
            eachTicked(key);
    Issue issue;
    issue.documentKeys = documentKeyArray(ticked);
    issue.totals = shipmentTotals(issue.documentKeys);
    return issue;
}

void TwAwbMultiDoc::showShipmentForm(Form *form)
{
    // One callback per issue; it holds this window until the form reports its result.
    showModal(form, [this](int modalResult) { issueClosed(modalResult); });
}

void TwAwbMultiDoc::issueClosed(int modalResult)
{
    if (modalResult != mrOk)
        return;
    // The documents that now have an AWB drop out; the filter stays in force.
    dmAWB->dsDocFaraAwb.refresh();
    LinkGridToDataSourceBindSourceDB1->setActive(false);
    LinkGridToDataSourceBindSourceDB1->setActive(true);
}

void TwAwbMultiDoc::ButtonGenAWBClick()
{
    TwAwbFanCourierTrimite *form = wAwbFanCourierTrimite;
    // The FanCourier form takes the recipient and its account from one document: the last
    // ticked row. With no row ticked it keeps the key of its previous hand-over.
    const Issue issue = prepareIssue([form](const DocumentKey &key) {
        form->paramDataDoc = key.dataDoc;
        form->paramTipDoc = key.tipDoc;
        form->paramNrDoc = key.nrDoc;
    });
    form->paramSecvente.clear();
    form->paramNrDocBaza.clear();
    handOverTotals(form, issue);
    form->paramDenScurtaAgg = issue.totals.denScurtaAgg;
    form->paramModLivrareMarfaDoc = issue.totals.modLivrareMarfa;
    form->paramMultiDoc = true;
    showShipmentForm(form);
}

void TwAwbMultiDoc::ButtonGenAwbDPDClick()
{
    const Issue issue = prepareIssue();
    handOverTotals(wAwbDpdTrimite, issue);
    wAwbDpdTrimite->paramDenScurtaAgg = issue.totals.denScurtaAgg;
    showShipmentForm(wAwbDpdTrimite);
}

void TwAwbMultiDoc::ButtonGenAwbSMDClick()
{
    // The SameDay form takes no contents text.
    const Issue issue = prepareIssue();
    handOverTotals(wAwbSamedayTrimite, issue);
    wAwbSamedayTrimite->paramNrDocBaza.clear();
    showShipmentForm(wAwbSamedayTrimite);
}

void TwAwbMultiDoc::ButtonGenAwbNEMOClick()
{
    const Issue issue = prepareIssue();
    handOverTotals(wAwbNemoTrimite, issue);
    wAwbNemoTrimite->paramDenScurtaAgg = issue.totals.denScurtaAgg;
    showShipmentForm(wAwbNemoTrimite);
}
