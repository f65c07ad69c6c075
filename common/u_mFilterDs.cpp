#include "common/u_mFilterDs.h"

#include <QCalendarWidget>
#include <QEvent>

#include "platform/core/AppError.h"
#include "platform/db/PgQuery.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "ui_u_mFilterDs.h"

TmFilterDs *mFilterDs = nullptr;

namespace
{
    const QString kNoFiltering = QStringLiteral("No filtering...");
    const QString kLant = QStringLiteral("lant");
    const QString kEditFilter = QStringLiteral("edit_filter");
    const QString kIndexCamp = QStringLiteral("index_camp");
    const QString kFiltru = QStringLiteral("filtru");

    // A filter literal: single quotes around, every quote inside doubled.
    QString quoted(QString text)
    {
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
}

TmFilterDs::TmFilterDs(QWidget *parent)
    : Form(parent)
    , ui(new Ui::TmFilterDs)
{
    ui->setupUi(this);
    showValueEditors(true, false, false);

    FDMemTable1.setObjectName(QStringLiteral("FDMemTable1"));
    FDMemTable1.addColumn(kLant, QMetaType::QString, 1000);
    FDMemTable1.addColumn(kEditFilter, QMetaType::QString, 1000);
    FDMemTable1.addColumn(kIndexCamp, QMetaType::Int);
    FDMemTable1.addColumn(kFiltru, QMetaType::QString, 1000);

    connectGuarded(this, &Form::activated, this, &TmFilterDs::FormActivate);
    connectGuarded(this, &Form::deactivated, this, &TmFilterDs::FormDeactivate);
    // Emitted only when the index really changes.
    connectGuarded(ui->ComboBoxFilter, &QComboBox::currentIndexChanged, this, &TmFilterDs::ComboBoxFilterChange);
    attachEditFilter();
    connectButton(ui->ButtonTrue, this, &TmFilterDs::ButtonTrueClick);
    connectButton(ui->ButtonFalse, this, &TmFilterDs::ButtonFalseClick);
    connectButton(ui->ButtonIsNull, this, &TmFilterDs::ButtonIsNullClick);
    connectButton(ui->ButtonIsNotNull, this, &TmFilterDs::ButtonIsNotNullClick);
    connectButton(ui->ButtonFilterClear, this, &TmFilterDs::ButtonFilterClearClick);
    // The date picker is the calendar's popup window: its closing, with or without a date
    // picked, is the moment the date filter applies. The date box makes its popup only when
    // first opened (a calendar costs more to build than the rest of this window), so the
    // popup is watched from the moment it is readied to show.
    ui->DateEditFilter->installEventFilter(this);
}

TmFilterDs::~TmFilterDs()
{
    // The base classes and the children still signal while they go (deactivation, hiding):
    // no handler may run on the half-destroyed window.
    ui->DateEditFilter->removeEventFilter(this);
    if (m_datePicker)
        m_datePicker->removeEventFilter(this);
    disconnect(this, nullptr, this, nullptr);
    disconnect(ui->ComboBoxFilter, nullptr, this, nullptr);
    detachEditFilter();
    delete ui;
}

bool TmFilterDs::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->DateEditFilter && event->type() == QEvent::ChildPolished && !m_datePicker) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType() && static_cast<QWidget *>(child)->isWindow()) {
            m_datePicker = static_cast<QWidget *>(child);
            m_datePicker->installEventFilter(this);
        }
    }
    if (watched == m_datePicker && event->type() == QEvent::Hide)
        runGuarded([this] { DateEditFilterClosePicker(); });
    return Form::eventFilter(watched, event);
}

void TmFilterDs::attachEditFilter()
{
    if (!m_editFilterTracking)
        m_editFilterTracking = connect(ui->EditFilter, &QLineEdit::textChanged, this,
                                       [this] { runGuarded([this] { EditFilterChangeTracking(); }); });
}

void TmFilterDs::detachEditFilter()
{
    disconnect(m_editFilterTracking);
    m_editFilterTracking = {};
}

void TmFilterDs::handOver(const QString &caption, QAbstractButton *button, LinkGridToDataSource *link, QLabel *label)
{
    if (!link || !link->dataSet() || !link->dataSet()->isActive())
        throw AppError(QStringLiteral("Apasati butonul \"Cauta\""));
    setWindowTitle(caption);
    b = button;
    lk = link;
    LabelFilter = label;
    showNonModal();
}

void TmFilterDs::FormActivate()
{
    // The context key: the button's name and those of its ancestors up to its window.
    newLant.clear();
    if (b) {
        QWidget *widget = b;
        newLant = widget->objectName();
        while (!widget->isWindow() && widget->parentWidget()) {
            widget = widget->parentWidget();
            newLant += widget->objectName();
        }
    }
    if (!LabelFilter)
        LabelFilter = ui->LabelFilter1;
    ds = lk ? lk->dataSet() : nullptr;
    ui->GroupBox1->setEnabled(ds && ds->isActive());
    if (ds)
        ds->setFilterCaseInsensitive(true);
    if (newLant == oldLant)
        return;  // the controls already show this context

    oldLant = newLant;
    {
        // Refilling selects nothing; the selection below is what runs the change handler.
        const QSignalBlocker blocker(ui->ComboBoxFilter);
        ui->ComboBoxFilter->clear();
        if (lk)
            for (const GridColumn &column : lk->columns())
                ui->ComboBoxFilter->addItem(column.memberName);
        ui->ComboBoxFilter->setCurrentIndex(-1);
    }

    if (!FDMemTable1.isActive())
        FDMemTable1.open();
    if (FDMemTable1.locate(kLant, newLant)) {
        detachEditFilter();
        ui->ComboBoxFilter->setCurrentIndex(FDMemTable1.value(kIndexCamp).toInt());
        const FieldType type = chosenFieldType();
        if (type != FieldType::Date && type != FieldType::DateTime && type != FieldType::Boolean)
            ui->EditFilter->setText(FDMemTable1.value(kEditFilter).toString());
        attachEditFilter();
        // The dataset still holds the filter applied in this context.
        const QString filtru = FDMemTable1.value(kFiltru).toString();
        ui->LabelFilter1->setText(filtru.isEmpty() ? kNoFiltering : filtru);
    } else {
        ui->ComboBoxFilter->setCurrentIndex(0);
        FDMemTable1.append();
        FDMemTable1.setValue(kLant, newLant);
        FDMemTable1.setValue(kEditFilter, ui->EditFilter->text());
        FDMemTable1.setValue(kIndexCamp, 0);
        FDMemTable1.setValue(kFiltru, ds ? ds->filterText() : QString());
        LabelFilter->setText(kNoFiltering);
        // The window's own label must not go on showing the previous caller's filter.
        ui->LabelFilter1->setText(kNoFiltering);
    }
}

void TmFilterDs::FormDeactivate()
{
    if (!FDMemTable1.isActive())
        FDMemTable1.open();
    if (!FDMemTable1.locate(kLant, newLant))
        return;
    FDMemTable1.setValue(kEditFilter, ui->EditFilter->text());
    FDMemTable1.setValue(kIndexCamp, ui->ComboBoxFilter->currentIndex());
    if (ds)
        FDMemTable1.setValue(kFiltru, ds->filterText());
}

QString TmFilterDs::chosenField() const
{
    return ui->ComboBoxFilter->currentText();
}

FieldType TmFilterDs::chosenFieldType() const
{
    if (!ds)
        return FieldType::String;
    return ds->field(chosenField()).dataType();
}

void TmFilterDs::showValueEditors(bool text, bool boolean, bool date)
{
    // Hide before showing: two editors shown at once, even for a moment, would widen the window
    // for good.
    const std::pair<QWidget *, bool> editors[] = {
        {ui->EditFilter, text}, {ui->ButtonTrue, boolean}, {ui->ButtonFalse, boolean}, {ui->DateEditFilter, date}};
    for (const auto &[editor, visible] : editors)
        if (!visible)
            editor->hide();
    for (const auto &[editor, visible] : editors)
        if (visible)
            editor->show();
}

void TmFilterDs::ComboBoxFilterChange()
{
    switch (chosenFieldType()) {
    case FieldType::Boolean:
        showValueEditors(false, true, false);
        break;
    case FieldType::Date:
    case FieldType::DateTime: {
        showValueEditors(false, false, false);
        const QVariant value = ds->field(chosenField()).value();
        if (!value.isNull())
            ui->DateEditFilter->setDate(ds->field(chosenField()).asDate());
        ui->DateEditFilter->setVisible(true);
        break;
    }
    default:
        // Runs the text handler when text was typed, which removes the filter.
        ui->EditFilter->setText(QString());
        showValueEditors(true, false, false);
        break;
    }
}

void TmFilterDs::EditFilterChangeTracking()
{
    if (!ds)
        return;
    const QString t = ui->EditFilter->text();
    if (!t.isEmpty()) {
        ds->setFilterText(chosenField() + QStringLiteral(" like ") + quoted(t + QLatin1Char('%')));
        LabelFilter->setText(ds->filterText());
        ui->LabelFilter1->setText(LabelFilter->text());
        ds->setFiltered(true);
    } else {
        ds->setFilterText(QString());
        LabelFilter->setText(kNoFiltering);
        ui->LabelFilter1->setText(kNoFiltering);
        ds->setFiltered(false);
    }
}

void TmFilterDs::applyFilter(const QString &expression)
{
    if (!ds)
        return;
    ds->setFiltered(true);
    ds->setFilterText(expression);
    LabelFilter->setText(ds->filterText());
    ui->LabelFilter1->setText(LabelFilter->text());
}

void TmFilterDs::ButtonTrueClick()
{
    applyFilter(chosenField() + QStringLiteral(" = True"));
}

void TmFilterDs::ButtonFalseClick()
{
    applyFilter(chosenField() + QStringLiteral(" = False"));
}

void TmFilterDs::ButtonIsNullClick()
{
    applyFilter(chosenField() + QStringLiteral(" = Null"));
}

void TmFilterDs::ButtonIsNotNullClick()
{
    applyFilter(QStringLiteral("not ") + chosenField() + QStringLiteral(" = Null"));
}

void TmFilterDs::DateEditFilterClosePicker()
{
    // The process's date-time format writes a date at midnight as the date alone.
    const QString picked = variantAsText(QDateTime(ui->DateEditFilter->date(), QTime(0, 0)));
    applyFilter(chosenField() + QStringLiteral(" = ") + quoted(picked));
}

void TmFilterDs::ButtonFilterClearClick()
{
    ui->EditFilter->setText(QString());
    if (ds) {
        ds->setFiltered(false);
        ds->setFilterText(QString());
    }
    LabelFilter->setText(kNoFiltering);
    ui->LabelFilter1->setText(LabelFilter->text());
}
