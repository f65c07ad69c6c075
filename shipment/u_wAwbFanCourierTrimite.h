#pragma once

#include <QDate>
#include <QString>

#include "platform/db/PgQuery.h"
#include "platform/ui/Form.h"
#include "shipment/ShipmentShowing.h"

class LinkFillControlToField;
class LinkGridToDataSource;

namespace Ui
{
    class TwAwbFanCourierTrimite;
}

// The FanCourier shipment form: proposes the recipient, the account (pickup point), the
// service, the collector bank account, the cash on delivery, the parcel data and the remarks
// of one document (with the positions picked for it) or of several documents; sends them as
// one FanCourier import, reads FanCourier's reply and records the issued AWB.
class TwAwbFanCourierTrimite : public Form
{
    Q_OBJECT

public:
    explicit TwAwbFanCourierTrimite(QWidget *parent = nullptr);
    ~TwAwbFanCourierTrimite() override;

    PgQuery dsFirmaServiciiWeb;
    PgQuery dsFirmaServiciiWebImplicit;
    PgQuery dsFcTipServiciu;
    PgQuery dsBanca;
    PgQuery dsDocPartener;
    PgQuery dsJsonDoc;
    LinkFillControlToField *LinkFillControlToField1;
    LinkGridToDataSource *LinkGridToDataSourceBindSourceDB22;
    LinkGridToDataSource *LinkGridToDataSourceBindSourceDB3;

    // The hand-over, set by the caller before each showing.
    bool paramMultiDoc = false;
    QString paramDocumente;
    QDate paramDataDoc;
    QString paramTipDoc;
    QString paramNrDoc;
    QString paramSecvente;
    QString paramNrDocBaza;
    double paramGreutateTotala = 0;
    double paramRamburs = 0;
    QString paramDenScurtaAgg;
    QString paramModLivrareMarfaDoc;
    int i = 0;
    QString paramObservatii;
    // The result of an accepted send: the AWB number and FanCourier's cost.
    QString pAWBnr;
    QString pAWBtarif;

    void FormShow();
    void ComboBoxTipServiciuChange();
    void CheckBoxRambursChange();
    void EllipsesEditButton1Click();
    void EllipsesEditButton2Click();
    void EllipsesEditButton3Click();
    void EllipsesEditButton4Click();
    void EllipsesEditButton5Click();
    void EllipsesEditButton6Click();
    void ButtonScrieAWBClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::TwAwbFanCourierTrimite *ui;
    ShipmentShowing m_showing;

    QString proposedService();
    void applyService(bool contColector);
    void pickLocality();
    void pickPayer(class QLineEdit *edit);
    void recordAwb(const QString &awb, const QString &service, const QString &clientDen);
};

extern TwAwbFanCourierTrimite *wAwbFanCourierTrimite;
