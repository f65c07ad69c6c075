/*
 * Window for one document at a time, listing AVZ_C, FactCI and RepServ documents from a start
 * date, each with a flag for whether it already has an AWB. dsDoc is the master list and dsViewAwb
 * is a detail that follows its current row by the three key fields. The issuing buttons first pass
 * the current row through awbRefusal and then open the courier's form. Print, status and delete
 * act on the current row of the AWB list and choose the fmxProcAWB call by its firma_curier.
 * Nothing works until "Cauta" has opened the lists.
 */
#include "documents/u_wAwbUnDoc.h"

#include <QHeaderView>
#include <QShowEvent>

#include "awb/u_dmAWB.h"
#include "awb/u_fmxProcAWB.h"
#include "common/u_mFilterDs.h"
#include "documents/DocumentChecks.h"
#include "documents/FanCourierTotals.h"
#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "platform/core/DocumentKey.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "platform/ui/ShellOpener.h"
#include "platform/ui/ShowModal.h"
#include "ui_u_wAwbUnDoc.h"

TwAwbUnDoc *wAwbUnDoc = nullptr;

namespace
{
    // These are compared to a view_awb row's firma_curier. With any other name, printing and
    // status do nothing, and deleting calls no courier but still re-reads both lists.
    const QString kFanCourier = QStringLiteral("Fan Courier");
    const QString kDpd = QStringLiteral("DPD");
    const QString kSameDay = QStringLiteral("SameDay");
    const QString kNemo = QStringLiteral("NemoExpres");

    // The fields take the order given and become read-only, so neither grid can edit them.
    void declareReadOnlyFields(PgQuery &query, const QStringList &names)
    {
        query.setFieldOrder(names);
        for (const QString &name : names)
            query.setFieldReadOnly(name, true);
    }

    void prepareGrid(QTableView *grid, LinkGridToDataSource *link)
    {
        link->bind(grid);
        grid->horizontalHeader()->setSectionsMovable(true);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    }
}

TwAwbUnDoc::TwAwbUnDoc(QWidget *parent)
    : Form(parent)
    , ui(new Ui::TwAwbUnDoc)
{
    ui->setupUi(this);

    dsDoc.setObjectName(QStringLiteral("dsDoc"));
    dsDoc.setConnection(&dmCon->conZub);
    // The distinct subquery gives one row per document however many AWBs it has, so the join never
    // repeats a document. are_awb is true when at least one AWB exists. pDataIncep bounds both the
    // documents and the AWBs scanned.
    dsDoc.setSql(QStringLiteral(
        "select doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener, doc.partener_punct_lucru, doc.data_anulare, "
        "doc.data_listare, doc.data_livrare, doc.data_doc_baza, doc.tip_doc_baza, doc.nr_doc_baza, doc.doc_id, "
        "doc.mod_livrare_marfa, v.data_doc is not null as are_awb "
        "from doc left outer join (select distinct data_doc, tip_doc, nr_doc from view_awb "
        "where data_doc >= :pDataIncep ) as v on doc.data_doc = v.data_doc and doc.tip_doc = v.tip_doc "
        "and doc.nr_doc = v.nr_doc "
        "where doc.data_doc >= :pDataIncep and doc.tip_doc in ('AVZ_C', 'FactCI', 'RepServ') "
        "order by doc.data_doc desc, doc.tip_doc asc, doc.nr_doc desc;"));
    declareReadOnlyFields(dsDoc, {"data_doc", "tip_doc", "nr_doc", "partener", "partener_punct_lucru", "data_anulare",
                                  "data_listare", "data_livrare", "data_doc_baza", "tip_doc_baza", "nr_doc_baza",
                                  "doc_id", "mod_livrare_marfa", "are_awb"});
    // The key and doc_id must have values; currentDocument and nrDocBaza read them from the
    // current row.
    for (const char *name : {"data_doc", "tip_doc", "nr_doc", "doc_id"})
        dsDoc.setFieldRequired(QString::fromLatin1(name), true);
    dsDoc.setOnFilterRecord([this](PgQuery *dataSet, bool &accept) { dsDocFilterRecord(dataSet, accept); });
    // The operator works in both lists: a re-read stays on the same document and AWB.
    dsDoc.setKeyFields({QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")});
    dsDoc.setKeepsPlace(true);

    dsViewAwb.setObjectName(QStringLiteral("dsViewAwb"));
    dsViewAwb.setConnection(&dmCon->conZub);
    // The parameters carry the names of dsDoc's key fields, so the master link below can fill them
    // from dsDoc's current row.
    dsViewAwb.setSql(QStringLiteral(
        "select * from view_awb where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc "
        "order by data_awb, firma_curier, awb;"));
    declareReadOnlyFields(dsViewAwb, {"awb", "firma_curier", "data_awb", "tip_flux_awb", "tip_awb", "loc_emitere_awb",
                                      "status", "data_status", "val_fara_tva", "data_awb_fact", "data_doc", "tip_doc",
                                      "nr_doc", "client_id", "user_name", "user_pass", "protocol_transmisie",
                                      "adresa_ip"});
    // An AWB is identified by its number and courier together, which lets a re-read find the same
    // row again.
    dsViewAwb.setKeyFields({QStringLiteral("awb"), QStringLiteral("firma_curier")});
    dsViewAwb.setKeepsPlace(true);
    // Master and detail use the same three field names on both sides, so each document row brings
    // its own AWBs into Grid2.
    const QStringList key = dsDoc.keyFields();
    dsViewAwb.setMasterSource(&dsDoc, key, key);

    LinkGridToDataSourceBindSourceDB1 = new LinkGridToDataSource(
        &dsDoc,
        {{"data_doc", {}, 80}, {"tip_doc", {}, 70}, {"nr_doc", {}, 100}, {"partener", {}, 200},
         {"partener_punct_lucru", {}, 200}, {"data_anulare", {}, 80}, {"data_listare", {}, 80},
         {"data_livrare", {}, 80}, {"are_awb", {}, 80}},
        this);
    LinkGridToDataSourceBindSourceDB1->setObjectName(QStringLiteral("LinkGridToDataSourceBindSourceDB1"));
    // The fourth value true marks every column of the AWB grid read-only, as in the multi-document
    // grid, where only the tick column lacks it.
    LinkGridToDataSourceBindSourceDB2 = new LinkGridToDataSource(
        &dsViewAwb,
        {{"awb", {}, 150, true}, {"firma_curier", {}, 120, true}, {"data_awb", {}, 80, true},
         {"tip_flux_awb", {}, 100, true}, {"tip_awb", {}, 100, true}, {"loc_emitere_awb", {}, 100, true},
         {"status", {}, 100, true}, {"data_status", {}, 80, true}},
        this);
    LinkGridToDataSourceBindSourceDB2->setObjectName(QStringLiteral("LinkGridToDataSourceBindSourceDB2"));
    prepareGrid(ui->Grid1, LinkGridToDataSourceBindSourceDB1);
    prepareGrid(ui->Grid2, LinkGridToDataSourceBindSourceDB2);

    connectButton(ui->Button1, this, &TwAwbUnDoc::Button1Click);
    connectButton(ui->ButtonFilter, this, &TwAwbUnDoc::ButtonFilterClick);
    connectButton(ui->ButtonEmiteAWB, this, &TwAwbUnDoc::ButtonEmiteAWBClick);
    connectButton(ui->ButtonEmiteAwbDpd, this, &TwAwbUnDoc::ButtonEmiteAwbDpdClick);
    connectButton(ui->ButtonEmiteAwbSameDay, this, &TwAwbUnDoc::ButtonEmiteAwbSameDayClick);
    connectButton(ui->ButtonEmiteAwbNemo, this, &TwAwbUnDoc::ButtonEmiteAwbNemoClick);
    connectButton(ui->ButtonPrintAwbPDF, this, &TwAwbUnDoc::ButtonPrintAwbPDFClick);
    connectButton(ui->ButtonPrintAwbHTML, this, &TwAwbUnDoc::ButtonPrintAwbHTMLClick);
    connectButton(ui->ButtonAwbGetStatus, this, &TwAwbUnDoc::ButtonAwbGetStatusClick);
    connectButton(ui->ButtonDeleteAwb, this, &TwAwbUnDoc::ButtonDeleteAwbClick);
}

TwAwbUnDoc::~TwAwbUnDoc()
{
    // The detail must not follow a master that is going away.
    dsViewAwb.setMasterSource(nullptr, {});
    delete ui;
}

void TwAwbUnDoc::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // Spontaneous shows come from the window system, for example a restore, so FormShow runs only
    // when the program itself shows the window.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TwAwbUnDoc::FormShow()
{
    // Yesterday is proposed as the start date, but the lists are not re-read until "Cauta".
    ui->DateEditDataIncep->setDate(QDate::currentDate().addDays(-1));
}

// Search

void TwAwbUnDoc::Button1Click()
{
    dsDoc.setParam(QStringLiteral("pDataIncep"), ui->DateEditDataIncep->date());
    dsDoc.openOrRefresh();
    // The master is read first so that the detail has a current document to follow.
    dsViewAwb.openOrRefresh();
}

void TwAwbUnDoc::ButtonFilterClick()
{
    // The filter works on the open list, so searching must come first.
    if (!dsDoc.isActive())
        throw AppError(QStringLiteral("Apasati butonul \"Cauta\""));
    mFilterDs->handOver(QStringLiteral("Filtru - AWBUnDoc"), ui->ButtonFilter, LinkGridToDataSourceBindSourceDB1,
                        ui->LabelFilterF);
}

void TwAwbUnDoc::dsDocFilterRecord(PgQuery *DataSet, bool &Accept)
{
    // Accept is left as it came; the only effect is that the data set's filter ignores case.
    Q_UNUSED(Accept);
    DataSet->setFilterCaseInsensitive(true);
}

// Document checks: the first that fails ends the action.

void TwAwbUnDoc::verificaDocument()
{
    // The list is empty both before the first search and when no document matches.
    if (dsDoc.isEmpty())
        throw AppError(QStringLiteral("Apasati butonul \"Cauta\"."));
    // The fields come from the grid row as it was last read, whereas the multi-document path reads
    // them again from doc.
    const QString refusal = awbRefusal(currentDocument(), {!dsDoc.field(QStringLiteral("data_anulare")).isNull(),
                                                           dsDoc.field(QStringLiteral("tip_doc_baza")).asString()});
    if (!refusal.isEmpty())
        throw AppError(refusal);
}

DocumentKey TwAwbUnDoc::currentDocument()
{
    return {dsDoc.field(QStringLiteral("data_doc")).asDate(), dsDoc.field(QStringLiteral("tip_doc")).asString(),
            dsDoc.field(QStringLiteral("nr_doc")).asString()};
}

QString TwAwbUnDoc::nrDocBaza()
{
    // For nr_doc_baza "A12" and doc_id 345 this gives "A12, C345".
    return dsDoc.field(QStringLiteral("nr_doc_baza")).asString() + QStringLiteral(", C")
        + QString::number(dsDoc.field(QStringLiteral("doc_id")).asLargeInt());
}

// FanCourier: the operator picks the positions, then the form gets their totals.

void TwAwbUnDoc::ButtonEmiteAWBClick()
{
    // A refusal throws here, so the position picker never opens for a barred document.
    verificaDocument();
    showFanPicker();
}

void TwAwbUnDoc::wAwbTrimiteClosed(int modalResult)
{
    // If the picker is cancelled, nothing happens and no error is raised.
    if (modalResult != mrOk)
        return;
    PgQuery &poz = dmAWB->dsAwbPoz;
    FanCourierPositions picked;
    // When the position list is not open, nothing is picked, and the error below follows.
    if (poz.isActive()) {
        for (poz.first(); !poz.eof(); poz.next()) {
            if (!poz.field(QStringLiteral("selectat")).asBoolean())
                continue;
            const PgField weight = poz.field(QStringLiteral("greutate_poz"));
            const PgField value = poz.field(QStringLiteral("ramburs"));
            // A null weight or value counts as 0 but still counts as a position: ticked weights
            // 1.2 and null give count 2 and greutate 1.2.
            picked.add(poz.field(QStringLiteral("scv")).asLargeInt(), weight.isNull() ? 0 : weight.asFloat(),
                       value.isNull() ? 0 : value.asFloat(), poz.field(QStringLiteral("den_scurta")).asString());
        }
    }
    if (picked.count == 0)
        throw AppError(QStringLiteral("Nu ati selectat nici un articol stocabil sau nu aveti articole de selectat."));
    showFanForm(picked);
}

// DPD, SameDay and NemoExpres: the database function totals the document.

TwAwbUnDoc::ShipmentTotals TwAwbUnDoc::totalsOfCurrentDocument(bool withContents)
{
    ShipmentTotals totals;
    // A one-element key array lets the database function shared with the multi-document window
    // total a single document.
    totals.documente = documentKeyArray({currentDocument()});
    PgStoredProc &info = dmAWB->o_awb_multi_doc_get_info_curier;
    info.setParam(QStringLiteral("pJson"), totals.documente);
    info.execute();
    totals.greutateTotala = info.param(QStringLiteral("pGreutateTotala")).asFloat();
    totals.ramburs = info.param(QStringLiteral("pValRamburs")).asFloat();
    // With withContents false, denScurtaAgg stays empty; the SameDay button uses this.
    if (withContents)
        totals.denScurtaAgg = info.param(QStringLiteral("pDenScurtaAgg")).asString();
    return totals;
}

void TwAwbUnDoc::ButtonEmiteAwbDpdClick()
{
    verificaDocument();
    showDpdForm(totalsOfCurrentDocument(true));
}

void TwAwbUnDoc::ButtonEmiteAwbSameDayClick()
{
    verificaDocument();
    showSameDayForm(totalsOfCurrentDocument(false));
}

void TwAwbUnDoc::ButtonEmiteAwbNemoClick()
{
    verificaDocument();
    showNemoForm(totalsOfCurrentDocument(true));
}

void TwAwbUnDoc::shipmentFormClosed(int modalResult)
{
    // The AWB just issued is the one the operator prints next.
    if (modalResult == mrOk)
        dsViewAwb.refreshShowingAdded();
}

// AWB actions, on the current row of the AWB list.

bool TwAwbUnDoc::hasAwbRow() const
{
    // An AWB list that is closed counts the same as an empty one.
    return dsViewAwb.isActive() && !dsViewAwb.isEmpty();
}

QString TwAwbUnDoc::awbText(const QString &column)
{
    return dsViewAwb.field(column).asString();
}

QString TwAwbUnDoc::awbBaseUrl()
{
    // The row's protocol and address joined by "://"; the DPD calls append their own path to it.
    return awbText(QStringLiteral("protocol_transmisie")) + QStringLiteral("://") + awbText(QStringLiteral("adresa_ip"));
}

void TwAwbUnDoc::ButtonPrintAwbPDFClick()
{
    if (!hasAwbRow())
        throw AppError(QStringLiteral("Nu aveti AWB."));
    const QString courier = awbText(QStringLiteral("firma_curier"));
    const QString awb = awbText(QStringLiteral("awb"));
    // Each courier needs different inputs: DPD gets its base URL with "/print?" added, and SameDay
    // gets only the format and the AWB.
    QString path;
    if (courier == kFanCourier)
        path = fmxProcAWB->fncFanCourierPrintAWB(awbText(QStringLiteral("client_id")), awbText(QStringLiteral("user_name")),
                                                 awbText(QStringLiteral("user_pass")), awbBaseUrl(), awb);
    else if (courier == kDpd)
        path = fmxProcAWB->fncDPDPrintAWB(awbText(QStringLiteral("client_id")), awbText(QStringLiteral("user_name")),
                                          awbText(QStringLiteral("user_pass")), awbBaseUrl() + QStringLiteral("/print?"), awb);
    else if (courier == kSameDay)
        path = fmxProcAWB->fncSameDayPrintAwb(QStringLiteral("pdf"), awb);
    else if (courier == kNemo)
        path = fmxProcAWB->fncNemoPrintAWB(awbBaseUrl(), awbText(QStringLiteral("user_pass")), awb);
    else
        return;
    // Opens the file whose path the courier call returned, with the system's handler.
    openWithShell(path);
}

void TwAwbUnDoc::ButtonPrintAwbHTMLClick()
{
    // Unlike the PDF button, having no AWB here returns without a message.
    if (!hasAwbRow())
        return;
    const QString courier = awbText(QStringLiteral("firma_curier"));
    const QString awb = awbText(QStringLiteral("awb"));
    QString path;
    if (courier == kFanCourier) {
        path = fmxProcAWB->fncFanCourierPrintAWB_html(awbText(QStringLiteral("client_id")),
                                                      awbText(QStringLiteral("user_name")),
                                                      awbText(QStringLiteral("user_pass")), awbBaseUrl(), awb);
    } else if (courier == kDpd) {
        // DPD has no HTML print, so the operator is sent to the PDF button and nothing is opened.
        DialogService::instance()->showMessage(QStringLiteral(
            "Awb-urile de la DPD se pot printa doar in format PDF. Folositi butonul \"Print AWB - PDF\""));
        return;
    } else if (courier == kSameDay) {
        path = fmxProcAWB->fncSameDayPrintAwb(QStringLiteral("html"), awb);
    } else if (courier == kNemo) {
        path = fmxProcAWB->fncNemoPrintAWB_html(awbBaseUrl(), awbText(QStringLiteral("user_pass")), awb);
    } else {
        return;
    }
    openWithShell(path);
}

void TwAwbUnDoc::ButtonAwbGetStatusClick()
{
    if (!hasAwbRow())
        throw AppError(QStringLiteral("Documentul nu are AWB."));
    const QString courier = awbText(QStringLiteral("firma_curier"));
    const QString awb = awbText(QStringLiteral("awb"));
    // The FanCourier status is only shown in a message. SameDay and NemoExpres store it, so the
    // AWB list is re-read to show it.
    if (courier == kFanCourier) {
        DialogService::instance()->showMessage(fmxProcAWB->fncFanCourierGetStatusAWB(
            awbText(QStringLiteral("client_id")), awbText(QStringLiteral("user_name")),
            awbText(QStringLiteral("user_pass")), awbBaseUrl(), awb));
    } else if (courier == kDpd) {
        throw AppError(QStringLiteral("Get Status nu a fost implementat pentru firma de curier DPD."));
    } else if (courier == kSameDay) {
        fmxProcAWB->GetStatusAWBSameDay(awb);
        dsViewAwb.openOrRefresh();
    } else if (courier == kNemo) {
        fmxProcAWB->fncGetStatusAWBNemo(awbBaseUrl(), awbText(QStringLiteral("user_pass")), awb);
        dsViewAwb.openOrRefresh();
    }
}

void TwAwbUnDoc::ButtonDeleteAwbClick()
{
    if (!hasAwbRow())
        throw AppError(QStringLiteral("Nu aveti AWB-uri de sters."));
    // The answer no ends the action after a notice, and no courier is called.
    const bool mrDialog = DialogService::instance()->askYesNo(QStringLiteral("Doriti sa stergeti AWB-ul?"));
    if (!mrDialog) {
        DialogService::instance()->showMessage(QStringLiteral("Stergere anulata."));
        return;
    }
    const QString courier = awbText(QStringLiteral("firma_curier"));
    const QString awb = awbText(QStringLiteral("awb"));
    if (courier == kFanCourier)
        fmxProcAWB->fncFanCourierStergeAWB(awbText(QStringLiteral("client_id")), awbText(QStringLiteral("user_name")),
                                           awbText(QStringLiteral("user_pass")), awbBaseUrl(), awb);
    else if (courier == kDpd)
        fmxProcAWB->fncDPDStergeAWB(awbText(QStringLiteral("client_id")), awbText(QStringLiteral("user_name")),
                                    awbText(QStringLiteral("user_pass")),
                                    awbBaseUrl() + QStringLiteral("/shipment/cancel?"), awb);
    else if (courier == kSameDay)
        fmxProcAWB->fncSameDayStergeAWB(awb);
    else if (courier == kNemo)
        fmxProcAWB->fncNemoStergeAWB(awbBaseUrl(), awbText(QStringLiteral("user_pass")), awb);
    // Both lists are re-read, the master first, so that are_awb and the AWB list reflect the
    // deletion.
    dsDoc.openOrRefresh();
    dsViewAwb.openOrRefresh();
}
