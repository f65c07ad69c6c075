#pragma once

#include <QString>

#include "platform/db/PgQuery.h"
#include "platform/net/CurlSession.h"
#include "platform/net/RestClient.h"
#include "platform/net/RestResponse.h"
#include "platform/ui/Form.h"

// The procedures that talk to the couriers' web services once an AWB exists (labels,
// status, cancellation), FanCourier's AWB import, and the components they share. A window
// only to hold its components: created at start-up and never shown; messages go through
// the dialog service.
class TfmxProcAWB : public Form
{
    Q_OBJECT

public:
    explicit TfmxProcAWB(QWidget *parent = nullptr);

    PgQuery dsFirmaServiciiWeb;
    PgQuery dsAwbColeteAgg;
    RestClient RESTClient1;
    RestResponse RESTResponse1;
    RestRequest RESTRequest1;
    // Time-outs of the requests that do not use the shared REST components (FanCourier import,
    // labels and cancellation, DPD label, NemoExpres PDF label).
    HttpTimeouts httpTimeouts;

    QString vTokenSameDay;
    QString vBaseUrlSameDay;

    // FanCourier
    QString fncZUBsirCSV(const QString &pSir);
    QString fncFanCourierScrieAWB(const QString &pClientID, const QString &pUserName, const QString &pUserPass,
                                  const QString &pURL, const QString &pTipServiciu, const QString &pBanca,
                                  const QString &pIBAN, const QString &pNrPlicuri, const QString &pNrColete,
                                  const QString &pGreutate, const QString &pPlataExpeditie, const QString &pRamburs,
                                  const QString &pPlataRambursLa, const QString &pValoareDeclarata,
                                  const QString &pPersoanaContactExpeditor, const QString &pObservatii,
                                  const QString &pContinut, const QString &pNumeDestinatar,
                                  const QString &pPersoanContact, const QString &pTelefon, const QString &pFax,
                                  const QString &pEmail, const QString &pJudet, const QString &pLocalitatea,
                                  const QString &pStrada, const QString &pNr, const QString &pCodPostal,
                                  const QString &pBloc, const QString &pScara, const QString &pEtaj,
                                  const QString &pApartament, const QString &pInaltimePachet,
                                  const QString &pLatimePachet, const QString &pLungimePachet,
                                  const QString &pRestituire, const QString &pCentruCost, const QString &pOptiuni,
                                  const QString &pPacking, const QString &pDatePersonale);
    QString fncFanCourierPrintAWB_html(const QString &pClientID, const QString &pUserName, const QString &pUserPass,
                                       const QString &pURL, const QString &pNrAWB);
    QString fncFanCourierPrintAWB(const QString &pClientID, const QString &pUserName, const QString &pUserPass,
                                  const QString &pURL, const QString &pNrAWB);
    QString fncFanCourierPrintAWBb64(const QString &pClientID, const QString &pUserName, const QString &pUserPass,
                                     const QString &pURL, const QString &pNrAWB);
    QString fncFanCourierGetStatusAWB(const QString &pClientID, const QString &pUserName, const QString &pUserPass,
                                      const QString &pURL, const QString &pNrAWB);
    QString fncFanCourierStergeAWB(const QString &pClientID, const QString &pUserName, const QString &pUserPass,
                                   const QString &pURL, const QString &pNrAWB);

    // DPD
    QString fncDPDPrintAWB(const QString &pClientID, const QString &pUserName, const QString &pUserPass,
                           const QString &pURL, const QString &pNrAWB);
    QString fncDPDStergeAWB(const QString &pClientID, const QString &pUserName, const QString &pUserPass,
                            const QString &pURL, const QString &pNrAWB);

    // SameDay
    void GetTokenSameDay();
    QString fncSameDayStergeAWB(const QString &pNrAWB);
    QString fncSameDayPrintAwb(const QString &pTipContinut, const QString &pNrAWB);
    void GetStatusAWBSameDay(const QString &pNrAWB);

    // NemoExpres
    QString fncNemoStergeAWB(const QString &pURL, const QString &pUserPass, const QString &pNrAWB);
    QString fncNemoPrintAWB_html(const QString &pURL, const QString &pUserPass, const QString &pNrAWB);
    QString fncNemoPrintAWB(const QString &pURL, const QString &pUserPass, const QString &pNrAWB);
    QString fncGetStatusAWBNemo(const QString &pURL, const QString &pUserPass, const QString &pNrAWB);

private:
    // Sets base address, resource and method of the REST request and clears its parameters.
    void prepareRest(const QString &baseUrl, const QString &resource, RestMethod method);
    // Removes a cancelled AWB from the register; a failure names the AWB that the courier
    // has already cancelled.
    void removeFromRegister(const QString &awb, const QString &courier);
    // The path in the home folder of the label "Awb_" + AWB number + "." + type. An AWB
    // number or type holding anything but ASCII letters, digits, '-' and '_', or a name longer
    // than the file system takes, is refused (AppError), so that no label lands outside the
    // home folder or under a name that lies; call it before any request.
    static QString awbLabelPath(const QString &awb, const QString &type);
    // A reply's text for a message: an empty reply is named as such, with its status code.
    static QString replyForMessage(const QString &reply, long statusCode);
    // A label reply without bytes is no label: raises AppError with the empty-reply message,
    // before anything is written, so the earlier label stays.
    static void requireLabel(qint64 bytes, long statusCode);
    // Writes a courier status into the register row of the AWB and courier.
    void writeStatus(const QString &status, const QVariant &statusDate, const QString &awb, const QString &courier);

    QString m_lastImportFile;
};

extern TfmxProcAWB *fmxProcAWB;
