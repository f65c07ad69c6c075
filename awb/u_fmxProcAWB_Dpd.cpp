// DPD: label and cancellation.
#include "awb/u_fmxProcAWB.h"

#include "platform/core/AppError.h"
#include "platform/core/HomeFolder.h"
#include "platform/net/HttpFileGet.h"
#include "platform/net/UrlEncoding.h"

namespace
{
    // DPD refuses with a JSON object whose first member is "error". Its name stands at
    // characters 2 to 8 of a compact reply; a reply with blanks or line breaks after the
    // brace ("{ \"error\": ...") is a refusal too, or a cancellation DPD refused would
    // leave the register as if it had been done.
    bool refusedByDpd(const QString &reply)
    {
        static const QLatin1String errorName("\"error\"");
        if (reply.mid(1, 7) == errorName)
            return true;
        const QString text = reply.trimmed();
        if (!text.startsWith(u'{'))
            return false;
        return QStringView(text).mid(1).trimmed().startsWith(errorName);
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

    // pURL ends with the query mark; the fields follow it.
    const QString url = addressWithQuery(pURL, {{QStringLiteral("username"), pUserName},
                                                {QStringLiteral("password"), pUserPass},
                                                {QStringLiteral("format"), QStringLiteral("pdf")},
                                                {QStringLiteral("paperSize"), QStringLiteral("A6")},
                                                {QStringLiteral("parcels"), parcels}});
    // Whatever DPD answers below 400 becomes "awb.pdf"; an error status or a reply without
    // bytes leaves the previous label in place.
    const QString filePath = homeFilePath(QStringLiteral("awb.pdf"));
    const FileFetch label = httpGetToFile(url, filePath, httpTimeouts, 400, EmptyBody::Discarded);
    if (label.status >= 400)
        throw AppError(QStringLiteral("StatusCode=%1").arg(label.status));
    requireLabel(label.bodyBytes, label.status);
    return filePath;
}

QString TfmxProcAWB::fncDPDStergeAWB(const QString &pClientID, const QString &pUserName, const QString &pUserPass,
                                     const QString &pURL, const QString &pNrAWB)
{
    Q_UNUSED(pClientID);
    // The whole address is the base; its query fields follow pURL's query mark.
    prepareRest(pURL, QString(), RestMethod::Get);
    RESTRequest1.addParam(QStringLiteral("username"), pUserName, RestParamKind::Query);
    RESTRequest1.addParam(QStringLiteral("password"), pUserPass, RestParamKind::Query);
    RESTRequest1.addParam(QStringLiteral("shipmentId"), pNrAWB, RestParamKind::Query);
    RESTRequest1.addParam(QStringLiteral("comment"), QStringLiteral("CancelAwb"), RestParamKind::Query);
    RESTRequest1.execute();
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("StatusCode=%1").arg(RESTResponse1.statusCode()));
    const QString reply = RESTResponse1.content();
    if (refusedByDpd(reply))
        throw AppError(QStringLiteral("Eroare de la DPD= ") + reply);
    removeFromRegister(pNrAWB, QStringLiteral("DPD"));
    return QString();
}
