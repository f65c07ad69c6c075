#pragma once

#include <functional>

#include <QList>

#include "platform/ui/Form.h"

class LinkGridToDataSource;
class QShowEvent;
struct DocumentKey;

namespace Ui
{
    class TwAwbMultiDoc;
}

// "AWB - MultiDocument": the deliverable documents without an AWB from a start date on; the
// operator ticks several of them and issues one AWB for all of them with one courier.
class TwAwbMultiDoc : public Form
{
    Q_OBJECT

public:
    explicit TwAwbMultiDoc(QWidget *parent = nullptr);
    ~TwAwbMultiDoc() override;

    // The grid's link to dmAWB.dsDocFaraAwb, made once every instance exists.
    LinkGridToDataSource *LinkGridToDataSourceBindSourceDB1 = nullptr;

    void FormShow();
    void ButtonCautaClick();
    void ButtonFilterClick();
    void ButtonGenAWBClick();
    void ButtonGenAwbDPDClick();
    void ButtonGenAwbSMDClick();
    void ButtonGenAwbNEMOClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Binds the grid to the register's document list (dmAWB is created after this window).
    void linkDataSources();

    Ui::TwAwbMultiDoc *ui;

    // The shipment totals of a key array, from the company database.
    struct ShipmentTotals
    {
        double greutateTotala = 0;
        double valRamburs = 0;
        QString denScurtaAgg;
        QString modLivrareMarfa;
    };

    // What one issue hands to a shipment form: the key array and its totals.
    struct Issue
    {
        QString documentKeys;
        ShipmentTotals totals;
    };

    // The key array of the ticked rows that pass the filter, in the list's order, and the
    // totals the database computes for it, once every ticked document has passed the
    // document checks; eachTicked then sees every ticked row in that order.
    Issue prepareIssue(const std::function<void(const DocumentKey &key)> &eachTicked = {});
    QList<DocumentKey> tickedDocuments();
    ShipmentTotals shipmentTotals(const QString &documentKeys);
    void showShipmentForm(Form *form);
    void issueClosed(int modalResult);
};

extern TwAwbMultiDoc *wAwbMultiDoc;
