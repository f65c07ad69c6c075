// NemoExpres: labels, status and cancellation.
#include "awb/u_fmxProcAWB.h"

#include <QDateTime>

#include "platform/core/AppError.h"
#include "platform/core/JsonText.h"
#include "platform/core/WholeFile.h"

namespace
{
    // Seconds since 1970 read as a 64-bit number: no overflow in 2038.
    QDateTime utcFromSecondsText(const QString &text)
    {
        bool ok = false;
        // Whitespace around the number is trimmed before parsing. Empty or non-numeric text
        // throws, quoting the text as received.
        const qint64 seconds = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        // The time is read as UTC, so it does not depend on the machine's time zone.
        return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    }

    // A 200 reply to a cancellation that still says it failed: the plain word "forbidden",
    // or a JSON object whose "status" is "failed" or "forbidden".
    bool cancellationRefused(const QString &reply)
    {
        // A JSON "status" is refused on either "forbidden" or "failed", ignoring case and
        // surrounding whitespace. Plain text counts only with "forbidden".
        const auto refusal = [](const QString &word) {
            return word.trimmed().compare(QLatin1String("forbidden"), Qt::CaseInsensitive) == 0
                   || word.trimmed().compare(QLatin1String("failed"), Qt::CaseInsensitive) == 0;
        };
        if (reply.trimmed().compare(QLatin1String("forbidden"), Qt::CaseInsensitive) == 0)
            return true;
        std::optional<QJsonObject> object;
        try {
            object = parseJsonObject(reply);
        } catch (const AppError &) {
            return false;  // JSON, but not an object
        }
        // A reply that is no JSON object, or has no "status" member, counts as accepted.
        // {"status":"Failed"} is refused, while {"status":"ok"} passes.
        const std::optional<QString> status = object ? jsonMemberText(*object, QStringLiteral("status")) : std::nullopt;
        return status && refusal(*status);
    }
}

QString TfmxProcAWB::fncNemoPrintAWB_html(const QString &pURL, const QString &pUserPass, const QString &pNrAWB)
{
    // The label path is worked out from the number before any request is sent.
    const QString filePath = awbLabelPath(pNrAWB, QStringLiteral("html"));
    // This goes through the shared REST pair. Any status other than 200 throws with the server's
    // text.
    prepareRest(pURL, QStringLiteral("print"), RestMethod::Get);
    RESTRequest1.addParam(QStringLiteral("api_key"), pUserPass, RestParamKind::Query);
    RESTRequest1.addParam(QStringLiteral("awbno"), pNrAWB, RestParamKind::Query);
    RESTRequest1.execute();
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("Error Message = ") + replyForMessage(RESTResponse1.content(), RESTResponse1.statusCode()));
    // A 200 reply is checked for size before the bytes are written unchanged.
    requireLabel(RESTResponse1.rawBytes().size(), RESTResponse1.statusCode());
    writeWholeFile(filePath, RESTResponse1.rawBytes());
    return filePath;
}

QString TfmxProcAWB::fncNemoPrintAWB(const QString &pURL, const QString &pUserPass, const QString &pNrAWB)
{
    const QString filePath = awbLabelPath(pNrAWB, QStringLiteral("pdf"));
    // Not on the shared REST components: a request of its own, failing from status 400 on.
    StandaloneRequest label(pURL, QStringLiteral("/print"), RestMethod::Get, httpTimeouts);
    label.request().addParam(QStringLiteral("api_key"), pUserPass, RestParamKind::Query);
    label.request().addParam(QStringLiteral("awbno"), pNrAWB, RestParamKind::Query);
    // Only "pdf=true" separates this request from the HTML label's query.
    label.request().addParam(QStringLiteral("pdf"), QStringLiteral("true"), RestParamKind::Query);
    // send throws from status 400 on, so a reply reaching requireLabel has a lower status.
    const HttpReply reply = label.send();
    requireLabel(reply.body.size(), reply.status);
    writeWholeFile(filePath, reply.body);
    return filePath;
}

QString TfmxProcAWB::fncGetStatusAWBNemo(const QString &pURL, const QString &pUserPass, const QString &pNrAWB)
{
    prepareRest(pURL, QStringLiteral("get_status"), RestMethod::Get);
    RESTRequest1.addParam(QStringLiteral("api_key"), pUserPass, RestParamKind::Query);
    RESTRequest1.addParam(QStringLiteral("awbno"), pNrAWB, RestParamKind::Query);
    RESTRequest1.execute();
    const QString reply = RESTResponse1.content();
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("Error Message = ") + replyForMessage(reply, RESTResponse1.statusCode()));

    // If the reply is not a JSON object or lacks "data", the error carries the reply text itself.
    const std::optional<QJsonObject> object = parseJsonObject(reply);
    const std::optional<QJsonValue> data = object ? jsonMember(*object, QStringLiteral("data")) : std::nullopt;
    if (!data)
        throw AppError(replyForMessage(reply, RESTResponse1.statusCode()));
    if (!data->isObject())
        throw AppError(QStringLiteral("The JSON value is not an object: data"));
    const std::optional<QString> status = jsonMemberText(data->toObject(), QStringLiteral("status"));
    const std::optional<QString> date = jsonMemberText(data->toObject(), QStringLiteral("date"));
    // Both members are required; a missing one throws before anything is written.
    if (!status || !date)
        throw AppError(QStringLiteral("Eroare la preluare status NemoExpres(status, date)."));
    // The date arrives as seconds since 1970 and is stored as a UTC date-time. The method returns
    // an empty string on success.
    writeStatus(*status, utcFromSecondsText(*date), pNrAWB, QStringLiteral("NemoExpres"));
    return QString();
}

QString TfmxProcAWB::fncNemoStergeAWB(const QString &pURL, const QString &pUserPass, const QString &pNrAWB)
{
    prepareRest(pURL, QStringLiteral("change_status"), RestMethod::Get);
    RESTRequest1.addParam(QStringLiteral("api_key"), pUserPass, RestParamKind::Query);
    RESTRequest1.addParam(QStringLiteral("awbno"), pNrAWB, RestParamKind::Query);
    // The cancellation is a status change to "anulat" sent through change_status.
    RESTRequest1.addParam(QStringLiteral("status"), QStringLiteral("anulat"), RestParamKind::Query);
    RESTRequest1.execute();
    const QString reply = RESTResponse1.content();
    // NemoExpres answers a refused cancellation with 200 too; such an AWB stays registered.
    if (RESTResponse1.statusCode() != 200 || cancellationRefused(reply))
        throw AppError(QStringLiteral("Error Message = ") + replyForMessage(reply, RESTResponse1.statusCode()));
    // The entry is removed only after a 200 reply that cancellationRefused accepted.
    removeFromRegister(pNrAWB, QStringLiteral("NemoExpres"));
    return QString();
}
