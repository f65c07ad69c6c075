#pragma once

#include <QString>

#include "platform/db/PgQuery.h"
#include "platform/net/RestClient.h"
#include "platform/net/RestResponse.h"
#include "platform/ui/Form.h"
#include "shipment/ShipmentShowing.h"

namespace Ui
{
    class TwAwbNemoTrimite;
}

// The modal form that issues one NemoExpres AWB for one or more documents: prefills the
// recipient from the first document, checks the required fields, sends "create_awb" to the
// service of the chosen pickup-point account, records the AWB for every document handed
// over and tells the operator its number.
class TwAwbNemoTrimite : public Form
{
    Q_OBJECT

public:
    explicit TwAwbNemoTrimite(QWidget *parent = nullptr);
    ~TwAwbNemoTrimite() override;

    // Hand-over fields, set by the caller before each showing.
    QString paramDocumente;
    double paramGreutateTotala = 0;
    double paramRamburs = 0;
    QString paramDenScurtaAgg;
    // Working fields, written by the form itself.
    int i = 0;
    QString paramObservatii;
    // No caller sets it: the remarks carry it, always empty.
    QString paramNrDocBaza;

    PgQuery dsJsonDoc;
    PgQuery dsDocPartener;
    PgQuery dsFirmaServiciiWeb;
    PgQuery dsLocalitateNemo;
    RestClient RESTClient1;
    RestResponse RESTResponse1;
    RestRequest RESTRequest1;

    void FormShow();
    void ButtonScrieAwbClick();
    void CheckBoxRambursChange();
    void EditFilterLocalitChangeTracking();
    void EditFilterJudChangeTracking();
    void dsLocalitateNemoFilterRecord(PgQuery *DataSet, bool &Accept);
    void ButtonLocalitSelectClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::TwAwbNemoTrimite *ui;
    ShipmentShowing m_showing;
    void checkRequired() const;
    QString accountField(const char *name);
    // The AWB number of an accepted creation reply; raises, quoting the reply, without one.
    QString awbNumberOf(const QString &reply) const;
    void recordAwb(const QString &reply);
};

extern TwAwbNemoTrimite *wAwbNemoTrimite;
