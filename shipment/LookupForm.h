#pragma once

#include <QList>
#include <QString>

#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/Form.h"

class LinkGridToDataSource;
class PgQuery;

namespace Ui
{
    class LookupForm;
}

// The frame of the FanCourier form's pick lists: a heading, a grid over one read-only query,
// "OK" (modal result 1, no handler of its own) and, for the longer lists, a "Filter" button
// that hands the list to the shared filter window. Each showing brings the query up to date
// through the list's own FormShow.
class LookupForm : public Form
{
    Q_OBJECT

public:
    ~LookupForm() override;

    LinkGridToDataSource *LinkGridToDataSourceBindSourceDB1 = nullptr;

    virtual void FormShow() = 0;
    // Hands the list to mFilterDs under the list's filter title.
    void ButtonFilterClick();

protected:
    // instanceName is also the window's title; an empty filterTitle means the list has no
    // Filter button.
    LookupForm(const QString &instanceName, int clientWidth, int clientHeight, const QString &heading,
               const QString &filterTitle, QWidget *parent = nullptr);
    // Binds the grid to the list's query; every column is read-only.
    void bindGrid(PgQuery *query, QList<GridColumn> columns);
    void showEvent(QShowEvent *event) override;

private:
    Ui::LookupForm *ui;
    QString m_filterTitle;
};
