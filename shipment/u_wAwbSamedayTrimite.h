#pragma once

#include <QString>

#include "platform/db/PgQuery.h"
#include "platform/net/RestClient.h"
#include "platform/net/RestResponse.h"
#include "platform/ui/Form.h"
#include "shipment/ShipmentShowing.h"

namespace Ui
{
    class TwAwbSamedayTrimite;
}

// The modal form that issues one SameDay AWB for one or more documents: prefills the
// recipient from the first document, checks the required fields, sends "api/awb" with a
// fresh token and records the AWB for every document handed over.
class TwAwbSamedayTrimite : public Form
{
    Q_OBJECT

public:
    explicit TwAwbSamedayTrimite(QWidget *parent = nullptr);
    ~TwAwbSamedayTrimite() override;

    // Hand-over fields, set by the caller before each showing.
    QString paramDocumente;
    double paramGreutateTotala = 0;
    double paramRamburs = 0;
    QString paramNrDocBaza;
    // Working fields, written by the form itself.
    QString paramObservatii;
    int i = 0;

    PgQuery dsJsonDoc;
    PgQuery dsDocPartener;
    PgQuery dsFirmaServiciiWeb;
    PgQuery dsLocalitateSmd;
    RestClient RESTClient1;
    RestResponse RESTResponse1;
    RestRequest RESTRequest1;

    void FormShow();
    void ButtonScrieAwbClick();
    void CheckBoxRambursChange();
    void EditFilterLocalitChangeTracking();
    void EditFilterJudChangeTracking();
    void dsLocalitateSmdFilterRecord(PgQuery *DataSet, bool &Accept);
    void ButtonLocalitSelectClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::TwAwbSamedayTrimite *ui;
    ShipmentShowing m_showing;
    void checkRequired() const;
    // Finds the typed locality and county among the rows the list lets through and makes
    // that row current; raises when there is none.
    void locateLocality();
    void recordAwb(const QString &serviceText);
};

extern TwAwbSamedayTrimite *wAwbSamedayTrimite;
