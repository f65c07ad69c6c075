// DPD: label and cancellation.
#include "awb/u_fmxProcAWB.h"

#include "platform/core/AppError.h"
#include "platform/core/HomeFolder.h"
#include "platform/net/HttpFileGet.h"
#include "platform/net/UrlEncoding.h"

namespace
{
    QString encoded(const QString &value)
    {
        return QString::fromLatin1(percentEncode(value));
    }
}

QString TfmxProcAWB::fncDPDPrintAWB(const QString &pClientID, const QString &pUserName, const QString &pUserPass,
                                    const QString &pURL, const QString &pNrAWB)
{
    Q_UNUSED(pClientID);
    dsAwbColeteAgg.close();
    dsAwbColeteAgg.setParam(QStringLiteral("pAwb"), pNrAWB);
    dsAwbColeteAgg.open();
    const QString parcels = dsAwbColeteAgg.field(QStringLiteral("agg_colete")).asString();
    dsAwbColeteAgg.close();

    const QString url = pURL + QStringLiteral("username=") + encoded(pUserName) + QStringLiteral("&password=")
                        + encoded(pUserPass) + QStringLiteral("&format=pdf&paperSize=A6&parcels=") + encoded(parcels);
    // Whatever DPD answers below 400 becomes "awb.pdf"; an error status leaves the previous
    // label in place.
    const QString filePath = homeFilePath(QStringLiteral("awb.pdf"));
    const long status = httpGetToFile(url, filePath, httpTimeouts, 400);
    if (status >= 400)
        throw AppError(QStringLiteral("StatusCode=%1").arg(status));
    return filePath;
}

QString TfmxProcAWB::fncDPDStergeAWB(const QString &pClientID, const QString &pUserName, const QString &pUserPass,
                                     const QString &pURL, const QString &pNrAWB)
{
    Q_UNUSED(pClientID);
    const QString url = pURL + QStringLiteral("username=") + encoded(pUserName) + QStringLiteral("&password=")
                        + encoded(pUserPass) + QStringLiteral("&shipmentId=") + encoded(pNrAWB)
                        + QStringLiteral("&comment=CancelAwb");
    prepareRest(url, QString(), RestMethod::Get);
    RESTRequest1.execute();
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("StatusCode=%1").arg(RESTResponse1.statusCode()));
    const QString reply = RESTResponse1.content();
    if (reply.mid(1, 7) == QLatin1String("\"error\""))
        throw AppError(QStringLiteral("Eroare de la DPD= ") + reply);
    removeFromRegister(pNrAWB, QStringLiteral("DPD"));
    return QString();
}
