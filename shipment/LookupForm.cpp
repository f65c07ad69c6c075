/*
 * Builds the pick-list frame from the .ui file, deletes the Filter button and its label when there
 * is no filter title or otherwise connects the button, and sets OK to close with its modal result.
 * A subclass then calls bindGrid with its query and columns, and each showing the program asks for
 * runs the subclass's FormShow under the handler guard.
 */
#include "shipment/LookupForm.h"

#include <QShowEvent>

#include "common/u_mFilterDs.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "ui_LookupForm.h"

LookupForm::LookupForm(const QString &instanceName, int clientWidth, int clientHeight, const QString &heading,
                       const QString &filterTitle, QWidget *parent)
    : Form(parent)
    , ui(new Ui::LookupForm)
    , m_filterTitle(filterTitle)
{
    ui->setupUi(this);
    setObjectName(instanceName);
    setWindowTitle(instanceName);
    resize(clientWidth, clientHeight);
    ui->Label1->setText(heading);
    // The button and its label are deleted and their pointers nulled; ButtonFilterClick, the only
    // code here that reaches them, is connected only when they exist.
    if (filterTitle.isEmpty()) {
        delete ui->ButtonFilter;
        ui->ButtonFilter = nullptr;
        delete ui->LabelFilterF;
        ui->LabelFilterF = nullptr;
    } else {
        connectButton(ui->ButtonFilter, this, &LookupForm::ButtonFilterClick);
    }
    // "OK" has no handler of its own: its modal result closes the window.
    setButtonModalResult(ui->Button1, mrOk);
    connectButtonHandler(ui->Button1, [] {});
}

LookupForm::~LookupForm()
{
    delete ui;
}

void LookupForm::bindGrid(PgQuery *query, QList<GridColumn> columns)
{
    // The columns arrive by value, so marking them read-only leaves the caller's list untouched.
    for (GridColumn &column : columns)
        column.readOnly = true;
    // The link is parented to the form, which deletes it with itself.
    LinkGridToDataSourceBindSourceDB1 = new LinkGridToDataSource(query, std::move(columns), this);
    LinkGridToDataSourceBindSourceDB1->setObjectName(QStringLiteral("LinkGridToDataSourceBindSourceDB1"));
    LinkGridToDataSourceBindSourceDB1->bind(ui->Grid1);
}

void LookupForm::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // Show events the window system sends, such as on restoring a minimised window, are
    // spontaneous and do not rerun FormShow.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void LookupForm::ButtonFilterClick()
{
    // handOver refuses a list whose query is not open ("Apasati butonul "Cauta"").
    mFilterDs->handOver(m_filterTitle, ui->ButtonFilter, LinkGridToDataSourceBindSourceDB1, ui->LabelFilterF);
}
