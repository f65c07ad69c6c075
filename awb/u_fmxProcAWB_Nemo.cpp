// NemoExpres: labels, status and cancellation.
#include "awb/u_fmxProcAWB.h"

#include <QDateTime>

#include "platform/core/AppError.h"
#include "platform/core/HomeFolder.h"
#include "platform/core/JsonText.h"
#include "platform/core/TextFile.h"

namespace
{
    // Seconds since 1970 read as a 64-bit number: no overflow in 2038.
    QDateTime utcFromSecondsText(const QString &text)
    {
        bool ok = false;
        const qint64 seconds = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    }
}

QString TfmxProcAWB::fncNemoPrintAWB_html(const QString &pURL, const QString &pUserPass, const QString &pNrAWB)
{
    prepareRest(pURL, QStringLiteral("print"), RestMethod::Get);
    RESTRequest1.addParam(QStringLiteral("api_key"), pUserPass, RestParamKind::Query);
    RESTRequest1.addParam(QStringLiteral("awbno"), pNrAWB, RestParamKind::Query);
    RESTRequest1.execute();
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("Error Message = ") + RESTResponse1.content());
    const QString filePath = homeFilePath(QStringLiteral("Awb_") + pNrAWB + QStringLiteral(".html"));
    writeBinaryFile(filePath, RESTResponse1.rawBytes());
    return filePath;
}

QString TfmxProcAWB::fncNemoPrintAWB(const QString &pURL, const QString &pUserPass, const QString &pNrAWB)
{
    // Not on the shared REST components: a request of its own, failing from status 400 on.
    StandaloneRequest label(pURL, QStringLiteral("/print"), RestMethod::Get, httpTimeouts);
    label.request().addParam(QStringLiteral("api_key"), pUserPass, RestParamKind::Query);
    label.request().addParam(QStringLiteral("awbno"), pNrAWB, RestParamKind::Query);
    label.request().addParam(QStringLiteral("pdf"), QStringLiteral("true"), RestParamKind::Query);
    const QByteArray pdf = label.send().body;
    const QString filePath = homeFilePath(QStringLiteral("Awb_") + pNrAWB + QStringLiteral(".pdf"));
    writeBinaryFile(filePath, pdf);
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
        throw AppError(QStringLiteral("Error Message = ") + reply);

    const std::optional<QJsonObject> object = parseJsonObject(reply);
    const std::optional<QJsonValue> data = object ? jsonMember(*object, QStringLiteral("data")) : std::nullopt;
    if (!data)
        throw AppError(reply);
    if (!data->isObject())
        throw AppError(QStringLiteral("The JSON value is not an object: data"));
    const std::optional<QString> status = jsonMemberText(data->toObject(), QStringLiteral("status"));
    const std::optional<QString> date = jsonMemberText(data->toObject(), QStringLiteral("date"));
    if (!status || !date)
        throw AppError(QStringLiteral("Eroare la preluare status NemoExpres(status, date)."));
    writeStatus(*status, utcFromSecondsText(*date), pNrAWB, QStringLiteral("NemoExpres"));
    return QString();
}

QString TfmxProcAWB::fncNemoStergeAWB(const QString &pURL, const QString &pUserPass, const QString &pNrAWB)
{
    prepareRest(pURL, QStringLiteral("change_status"), RestMethod::Get);
    RESTRequest1.addParam(QStringLiteral("api_key"), pUserPass, RestParamKind::Query);
    RESTRequest1.addParam(QStringLiteral("awbno"), pNrAWB, RestParamKind::Query);
    RESTRequest1.addParam(QStringLiteral("status"), QStringLiteral("anulat"), RestParamKind::Query);
    RESTRequest1.execute();
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("Error Message = ") + RESTResponse1.content());
    removeFromRegister(pNrAWB, QStringLiteral("NemoExpres"));
    return QString();
}
