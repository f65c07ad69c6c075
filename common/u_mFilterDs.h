#pragma once

#include <QPointer>

#include "platform/db/MemTable.h"
#include "platform/db/PgField.h"
#include "platform/ui/Form.h"

class LinkGridToDataSource;
class PgQuery;
class QAbstractButton;
class QLabel;

namespace Ui
{
    class TmFilterDs;
}

// The shared non-modal filter window: filters, in place, the dataset shown in a caller's
// grid, and remembers for each caller (for the rest of the run) the column, the text and
// the filter, showing them again when that caller uses it next.
class TmFilterDs : public Form
{
    Q_OBJECT

public:
    explicit TmFilterDs(QWidget *parent = nullptr);
    ~TmFilterDs() override;

    // Context memory: one row per caller, never saved.
    MemTable FDMemTable1;

    // The filter hand-over, set by the caller before each showing.
    QPointer<QAbstractButton> b;
    QPointer<LinkGridToDataSource> lk;
    QPointer<QLabel> LabelFilter;

    // The callers' side of the hand-over: refuses a dataset that is not open, then sets the
    // caption and the three fields and shows the window.
    void handOver(const QString &caption, QAbstractButton *button, LinkGridToDataSource *link, QLabel *label);

    void FormActivate();
    void FormDeactivate();
    void ComboBoxFilterChange();
    void EditFilterChangeTracking();
    void ButtonTrueClick();
    void ButtonFalseClick();
    void ButtonIsNullClick();
    void ButtonIsNotNullClick();
    void DateEditFilterClosePicker();
    void ButtonFilterClearClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::TmFilterDs *ui;

    void attachEditFilter();
    void detachEditFilter();
    QString chosenField() const;
    FieldType chosenFieldType() const;
    void showValueEditors(bool text, bool boolean, bool date);
    void applyFilter(const QString &expression);

    QString newLant;
    QString oldLant;
    QPointer<PgQuery> ds;
    QMetaObject::Connection m_editFilterTracking;
    QWidget *m_datePicker = nullptr;
};

extern TmFilterDs *mFilterDs;
