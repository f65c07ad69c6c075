// SameDay: token, label, status and deletion. Every operation authenticates anew.
#include "awb/u_fmxProcAWB.h"

#include "platform/core/AppError.h"
#include "platform/core/JsonText.h"
#include "platform/core/WholeFile.h"
#include "platform/net/UrlEncoding.h"

// Exactly one credentials row for SameDay is required. Zero or several rows close the dataset and
// throw; with one row it is left open. The method fills vBaseUrlSameDay and vTokenSameDay for the
// request that follows.
void TfmxProcAWB::GetTokenSameDay()
{
    dsFirmaServiciiWeb.setParam(QStringLiteral("pFirma"), QStringLiteral("SameDay"));
    dsFirmaServiciiWeb.openOrRefresh();
    if (dsFirmaServiciiWeb.recordCount() != 1) {
        dsFirmaServiciiWeb.close();
        throw AppError(QStringLiteral("Nu aveti setate credentiale pentru firma de curier SameDay."));
    }
    // The address is set before authenticating, so the request that follows in the same operation
    // uses the same host.
    vBaseUrlSameDay = serviceAddress(dsFirmaServiciiWeb.field(QStringLiteral("protocol_transmisie")).asString(),
                                     dsFirmaServiciiWeb.field(QStringLiteral("adresa_ip")).asString());

    prepareRest(vBaseUrlSameDay, QStringLiteral("api/authenticate"), RestMethod::Post);
    // The user name and password travel as headers, not in the body.
    RESTRequest1.addParam(QStringLiteral("X-AUTH-USERNAME"), dsFirmaServiciiWeb.field(QStringLiteral("user_name")).asString(),
                          RestParamKind::Header);
    RESTRequest1.addParam(QStringLiteral("X-AUTH-PASSWORD"), dsFirmaServiciiWeb.field(QStringLiteral("user_pass")).asString(),
                          RestParamKind::Header);
    RESTRequest1.execute();
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("Eroare token, StatusCode = %1").arg(RESTResponse1.statusCode()));
    const std::optional<QJsonObject> reply = parseJsonObject(RESTResponse1.content());
    const std::optional<QString> token = reply ? jsonMemberText(*reply, QStringLiteral("token")) : std::nullopt;
    // A reply that is not a JSON object, or that has no "token", throws.
    if (!token)
        throw AppError(QStringLiteral("Error Message"));
    // Every SameDay operation here calls GetTokenSameDay first, so the stored token always comes
    // from the current operation.
    vTokenSameDay = *token;
}

QString TfmxProcAWB::fncSameDayPrintAwb(const QString &pTipContinut, const QString &pNrAWB)
{
    // pTipContinut serves both as the file's extension and as the contentType segment of the URL.
    const QString filePath = awbLabelPath(pNrAWB, pTipContinut);
    GetTokenSameDay();
    // Each placeholder in braces is filled by the UrlSegment parameter of the same name added
    // below.
    prepareRest(vBaseUrlSameDay, QStringLiteral("api/awb/download/{awbNumber}/{format}/{contentType}/{disposition}"),
                RestMethod::Get);
    RESTRequest1.addParam(QStringLiteral("X-AUTH-TOKEN"), vTokenSameDay, RestParamKind::Header);
    RESTRequest1.addParam(QStringLiteral("awbNumber"), pNrAWB, RestParamKind::UrlSegment);
    RESTRequest1.addParam(QStringLiteral("format"), QStringLiteral("A4"), RestParamKind::UrlSegment);
    RESTRequest1.addParam(QStringLiteral("contentType"), pTipContinut, RestParamKind::UrlSegment);
    RESTRequest1.addParam(QStringLiteral("disposition"), QStringLiteral("inline"), RestParamKind::UrlSegment);
    RESTRequest1.execute();
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("Error Message, StatusCode = %1").arg(RESTResponse1.statusCode()));
    // A 200 reply is checked for size before the bytes are written unchanged.
    requireLabel(RESTResponse1.rawBytes().size(), RESTResponse1.statusCode());
    writeWholeFile(filePath, RESTResponse1.rawBytes());
    return filePath;
}

void TfmxProcAWB::GetStatusAWBSameDay(const QString &pNrAWB)
{
    GetTokenSameDay();
    prepareRest(vBaseUrlSameDay, QStringLiteral("api/client/awb/{awbNumber}/status"), RestMethod::Get);
    RESTRequest1.addParam(QStringLiteral("X-AUTH-TOKEN"), vTokenSameDay, RestParamKind::Header);
    RESTRequest1.addParam(QStringLiteral("awbNumber"), pNrAWB, RestParamKind::UrlSegment);
    RESTRequest1.execute();
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("Error Message = ") + replyForMessage(RESTResponse1.content(), RESTResponse1.statusCode()));

    const std::optional<QJsonObject> reply = parseJsonObject(RESTResponse1.content());
    // The status sits in an "expeditionStatus" object. A missing member and a non-object value
    // throw with different messages.
    const std::optional<QJsonValue> expedition = reply ? jsonMember(*reply, QStringLiteral("expeditionStatus")) : std::nullopt;
    if (!expedition)
        throw AppError(QStringLiteral("Eroare la preluare status SameDay(expeditionStatus)."));
    if (!expedition->isObject())
        throw AppError(QStringLiteral("The JSON value is not an object: expeditionStatus"));
    const std::optional<QString> status = jsonMemberText(expedition->toObject(), QStringLiteral("status"));
    const std::optional<QString> statusDate = jsonMemberText(expedition->toObject(), QStringLiteral("statusDate"));
    // Both "status" and "statusDate" are required before anything is written.
    if (!status || !statusDate)
        throw AppError(QStringLiteral("Eroare la preluare status SameDay(status, statusDate)."));
    // The date text goes to the database as it came; the server reads it into the date-time.
    writeStatus(*status, *statusDate, pNrAWB, QStringLiteral("SameDay"));
}

QString TfmxProcAWB::fncSameDayStergeAWB(const QString &pNrAWB)
{
    GetTokenSameDay();
    prepareRest(vBaseUrlSameDay, QStringLiteral("api/awb/{awbNumber}"), RestMethod::Delete);
    RESTRequest1.addParam(QStringLiteral("X-AUTH-TOKEN"), vTokenSameDay, RestParamKind::Header);
    RESTRequest1.addParam(QStringLiteral("awbNumber"), pNrAWB, RestParamKind::UrlSegment);
    RESTRequest1.execute();
    // Deletion succeeds only on 204; any other status, 200 included, throws with the server's
    // text.
    if (RESTResponse1.statusCode() != 204)
        throw AppError(QStringLiteral("Error Message = ") + replyForMessage(RESTResponse1.content(), RESTResponse1.statusCode()));
    // The entry is removed only after the 204 reply.
    removeFromRegister(pNrAWB, QStringLiteral("SameDay"));
    return QString();
}
