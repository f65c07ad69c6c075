#pragma once

#include <QString>

#include "platform/db/PgQuery.h"
#include "platform/ui/Form.h"

struct DocumentKey;
struct FanCourierPositions;
class LinkGridToDataSource;
class QShowEvent;

namespace Ui
{
    class TwAwbUnDoc;
}

// "Documente Livrabile": the deliverable documents from a start date on and the AWBs of the
// current one; issues an AWB for one document with one of the four couriers, and prints,
// asks the status of and cancels the AWB on the current row of the AWB list.
class TwAwbUnDoc : public Form
{
    Q_OBJECT

public:
    explicit TwAwbUnDoc(QWidget *parent = nullptr);
    ~TwAwbUnDoc() override;

    PgQuery dsDoc;
    PgQuery dsViewAwb;
    LinkGridToDataSource *LinkGridToDataSourceBindSourceDB1;
    LinkGridToDataSource *LinkGridToDataSourceBindSourceDB2;

    void FormShow();
    void Button1Click();
    void ButtonFilterClick();
    void dsDocFilterRecord(PgQuery *DataSet, bool &Accept);
    void ButtonEmiteAWBClick();
    void ButtonEmiteAwbDpdClick();
    void ButtonEmiteAwbSameDayClick();
    void ButtonEmiteAwbNemoClick();
    void ButtonPrintAwbPDFClick();
    void ButtonPrintAwbHTMLClick();
    void ButtonAwbGetStatusClick();
    void ButtonDeleteAwbClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::TwAwbUnDoc *ui;

    // What the database function gives for the current document, and what goes with it.
    struct ShipmentTotals
    {
        double greutateTotala = 0;
        double ramburs = 0;
        QString denScurtaAgg;
        QString documente;  // the key array passed to the function
    };

    void verificaDocument();
    DocumentKey currentDocument();
    ShipmentTotals totalsOfCurrentDocument(bool withContents);
    QString nrDocBaza();
    void wAwbTrimiteClosed(int modalResult);
    void shipmentFormClosed(int modalResult);

    // The hand-over to each shipment form (and to the position picker), shown modally.
    void showFanPicker();
    void showFanForm(const FanCourierPositions &picked);
    void showDpdForm(const ShipmentTotals &totals);
    void showSameDayForm(const ShipmentTotals &totals);
    void showNemoForm(const ShipmentTotals &totals);

    bool hasAwbRow() const;
    QString awbText(const QString &column);
    QString awbBaseUrl();
};

extern TwAwbUnDoc *wAwbUnDoc;
