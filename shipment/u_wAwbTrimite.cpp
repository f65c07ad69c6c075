/*
 * Builds the modal form where the operator picks which positions of one document travel. The
 * constructor binds dmAWB's position query to the grid, with every column but the tick read-only.
 * Each program-driven showing titles the form with the caller's document, then closes and reopens
 * that query for the document's date, type and number. The confirm button only closes with mrOk,
 * and the ticked rows are left in the shared query.
 */
#include "shipment/u_wAwbTrimite.h"

#include <QLocale>
#include <QShowEvent>

#include "awb/u_dmAWB.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "ui_u_wAwbTrimite.h"

// Starts null; nothing in this file assigns it.
TwAwbTrimite *wAwbTrimite = nullptr;

TwAwbTrimite::TwAwbTrimite(QWidget *parent)
    : Form(parent)
    , ui(new Ui::TwAwbTrimite)
{
    ui->setupUi(this);
    // Only the tick may be changed: every other column is locked, so the positions that
    // travel are exactly the ticked ones as shown.
    LinkGridToDataSourceBindSourceDB1 = new LinkGridToDataSource(
        &dmAWB->dsAwbPoz,
        {GridColumn(QStringLiteral("selectat"), QString(), 60),
         GridColumn(QStringLiteral("scv"), QString(), 45, true),
         GridColumn(QStringLiteral("articol"), QString(), 300, true),
         GridColumn(QStringLiteral("detaliu_articol"), QStringLiteral("detaliuArticol"), 150, true),
         GridColumn(QStringLiteral("um"), QString(), 45, true),
         GridColumn(QStringLiteral("cant"), QString(), 80, true),
         GridColumn(QStringLiteral("pret"), QString(), 80, true),
         GridColumn(QStringLiteral("proc_tva"), QStringLiteral("procTva"), 70, true),
         GridColumn(QStringLiteral("den_scurta"), QStringLiteral("denScurta"), 150, true),
         GridColumn(QStringLiteral("greutate_poz"), QStringLiteral("greutatePoz"), 100, true),
         GridColumn(QStringLiteral("ramburs"), QString(), 100, true),
         GridColumn(QStringLiteral("da_nu_stocabil"), QStringLiteral("daNuStocabil"), 100, true)},
        this);
    LinkGridToDataSourceBindSourceDB1->setObjectName(QStringLiteral("LinkGridToDataSourceBindSourceDB1"));
    LinkGridToDataSourceBindSourceDB1->bind(ui->Grid1);
    // The confirm button gives mrOk, and its handler does nothing else, so closing is all that it
    // does.
    setButtonModalResult(ui->Button1, mrOk);
    connectButtonHandler(ui->Button1, [] {});
}

TwAwbTrimite::~TwAwbTrimite()
{
    delete ui;
}

void TwAwbTrimite::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // Only program-caused shows reread the positions.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TwAwbTrimite::FormShow()
{
    // The date uses the current locale's short format, and two trailing blanks end the text.
    const QString document = paramTipDoc + QStringLiteral(" nr. ") + paramNrDoc + QStringLiteral(" din ") +
                             QLocale().toString(paramDataDoc, QLocale::ShortFormat) + QStringLiteral("  ");
    ui->Label2->setText(QStringLiteral(" Selectati pozitiile ce vor fi transportate pentru ") + document);

    // Closed first, so that every showing reads the positions afresh with every tick set.
    PgQuery &positions = dmAWB->dsAwbPoz;
    positions.close();
    // The three parameters are set while the query is closed, then it is opened with them.
    positions.setParam(QStringLiteral("pDataDoc"), paramDataDoc);
    positions.setParam(QStringLiteral("pTipDoc"), paramTipDoc);
    positions.setParam(QStringLiteral("pNrDoc"), paramNrDoc);
    positions.open();
    // With no positions, the title says there is nothing to transport instead of asking for a
    // selection.
    if (positions.isEmpty())
        ui->Label2->setText(QStringLiteral("Nu sunt articole de transportat pentru documentul ") + document);
}
