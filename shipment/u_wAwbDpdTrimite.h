#pragma once

#include <QString>

#include "platform/db/PgQuery.h"
#include "platform/net/RestClient.h"
#include "platform/net/RestResponse.h"
#include "platform/ui/Form.h"
#include "shipment/ShipmentShowing.h"

class LinkGridToDataSource;
class QComboBox;

namespace Ui
{
    class TwAwbDpdTrimite;
}

// The DPD shipment form: prefills the recipient and the parcel data from the documents handed
// over, checks the locality against DPD's list, sends the shipment to DPD as one GET and
// records the AWB from DPD's reply. Shown modally; closes with OK once the AWB is recorded.
class TwAwbDpdTrimite : public Form
{
    Q_OBJECT

public:
    explicit TwAwbDpdTrimite(QWidget *parent = nullptr);
    ~TwAwbDpdTrimite() override;

    // Hand-over: set by the caller before showing the form.
    QString paramDocumente;
    double paramGreutateTotala = 0;
    double paramRamburs = 0;
    QString paramDenScurtaAgg;
    QString paramNrDocBaza;  // declared for the callers; the DPD remarks do not use it
    // Written by FormShow.
    QString paramObservatii;
    int i = 0;

    PgQuery dsDocPartener;
    PgQuery dsJsonDoc;
    PgQuery dsLocalitateDpd;
    PgQuery dsFirmaServiciiWebDpd;
    LinkGridToDataSource *LinkGridToDataSourceBindSourceDB1 = nullptr;
    LinkGridToDataSource *LinkGridToDataSourceBindSourceDB2 = nullptr;
    RestClient RESTClient1;
    RestResponse RESTResponse1;
    RestRequest RESTRequest1;

    void FormShow();
    void ButtonTrimiteAwbClick();
    void ButtonSelectClick();
    void EditFilterLocalitChangeTracking();
    void dsLocalitateDpdFilterRecord(PgQuery *DataSet, bool &Accept);
    void CheckBoxRambursChange();
    void Grid1SelChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::TwAwbDpdTrimite *ui;
    ShipmentShowing m_showing;

    QString shipmentAddress(const QString &baseUrl, const QString &userName, const QString &userPass);
};

// The text of the item that a combo edit's text names, ignoring case; the combo then selects
// that item. Raises when the text names none of its items.
QString selectedComboItem(QComboBox *combo, const QString &what);

extern TwAwbDpdTrimite *wAwbDpdTrimite;
