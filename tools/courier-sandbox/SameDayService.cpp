/*
 * Imitates a token-based courier REST API under the sameday prefix, backed by the shared
 * SandboxState. A client first authenticates to get a token, then sends it in X-AUTH-TOKEN to
 * create an AWB, download its label, read its tracking history or delete it. On the routes that
 * carry an AWB number, it comes from the route's first regex group. Validation failures return
 * nested "children" error objects with HTTP 400. Authentication failures return 401 and unknown or
 * cancelled AWBs return 404, each as a code-and-message JSON body. Tracking walks the five-entry
 * statuses table up to the step SandboxState reports.
 */
#include "tools/courier-sandbox/CourierServices.h"
#include "tools/courier-sandbox/LabelContent.h"
#include "tools/courier-sandbox/SandboxHttp.h"
#include "tools/courier-sandbox/SandboxState.h"

#include <QDateTime>

#include <cmath>
#include <regex>
#include <string_view>

namespace
{
    const QString courier = QStringLiteral("SameDay");

    // One tracking stage: a numeric id and three wordings, emitted as status, statusLabel and
    // statusState.
    struct Status
    {
        int id;
        const char *status;
        const char *label;
        const char *state;
    };
    // Stages in order. The ids do not ascend, so the array index, not the id, is the step.
    const Status statuses[] = {
        {1, "AWB Emis", "AWB emis", "Emis"},
        {4, "Preluat de curier", "Colet ridicat de curier", "In tranzit"},
        {7, "In tranzit spre depozitul de destinatie", "In tranzit", "In tranzit"},
        {33, "In livrare", "Colet in livrare", "In livrare"},
        {9, "Livrat", "Colet livrat", "Livrat"},
    };
    constexpr int lastStep = int(std::size(statuses)) - 1;

    QByteArray message(int code, const QString &text)
    {
        return orderedJson({{"code", QByteArray::number(code)}, {"message", jsonText(text)}});
    }

    // "2026-12-12T09:37:28+0200": local time with its offset.
    QString statusDate(qint64 seconds)
    {
        const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds);
        const int offset = t.offsetFromUtc();
        // The offset is written as a sign plus hours and minutes: 7200 seconds gives +0200, and
        // -12600 gives -0330.
        return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+')
               + QStringLiteral("%1%2").arg(qAbs(offset) / 3600, 2, 10, QChar(u'0')).arg(qAbs(offset) % 3600 / 60, 2, 10, QChar(u'0'));
    }

    bool authorised(const SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        // The token must be accepted by state.isToken; a missing header is tested as an empty
        // string.
        if (state.isToken(QString::fromStdString(req.get_header_value("X-AUTH-TOKEN"))))
            return true;
        replyJson(res, 401, message(401, QStringLiteral("Invalid JWT Token")));
        return false;
    }

    std::optional<SandboxAwb> liveAwb(const SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        // matches[1] is the route's first capture group, the AWB number. A cancelled AWB gets the
        // same 404 as an unknown one.
        const auto a = state.find(courier, QString::fromStdString(req.matches[1]));
        if (a && !a->cancelled)
            return a;
        replyJson(res, 404, message(404, QStringLiteral("AWB not found.")));
        return std::nullopt;
    }

    void authenticate(SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        // Any non-empty username and password are accepted. Each call gets a fresh token from the
        // state, with an expiry text 14 days ahead in local time.
        if (req.get_header_value("X-AUTH-USERNAME").empty() || req.get_header_value("X-AUTH-PASSWORD").empty())
            return replyJson(res, 401, message(401, QStringLiteral("Bad credentials.")));
        const QString expires = QDateTime::currentDateTime().addDays(14).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        replyJson(res, 200, orderedJson({{"token", jsonText(state.newToken())}, {"expire_at", jsonText(expires)}}));
    }

    QByteArray fieldErrors(const QString &message)
    {
        return orderedJson({{"errors", jsonArray({jsonText(message)})}});
    }

    // Blank required fields and a parcel count or weight that is no positive number, as
    // SameDay's validation lists them: top-level fields, then the recipient's under "awbRecipient".
    QByteArray validationErrors(const httplib::Request &req)
    {
        // Both error bodies are built once and reused for every failing field.
        const QByteArray blank = fieldErrors(QStringLiteral("This value should not be blank."));
        const QByteArray invalid = fieldErrors(QStringLiteral("This value is not valid."));
        JsonMembers top, recipient;
        for (const char *field : {"pickupPoint", "packageType", "packageNumber", "packageWeight", "service", "awbPayment"}) {
            const QString value = requestField(req, field);
            // A blank value is reported as blank before any format check, so each field gets at
            // most one message.
            if (value.trimmed().isEmpty())
                top << qMakePair(QString::fromLatin1(field), blank);
            else if ((field == std::string_view("packageNumber") && !parcelCount(value))
                     || (field == std::string_view("packageWeight") && !positiveWeight(value)))
                top << qMakePair(QString::fromLatin1(field), invalid);
        }
        for (const char *field : {"name", "phoneNumber", "county", "city", "address"})
            if (requestField(req, (std::string("awbRecipient[") + field + "]").c_str()).trimmed().isEmpty())
                recipient << qMakePair(QString::fromLatin1(field), blank);
        if (!recipient.isEmpty())
            top << qMakePair(QStringLiteral("awbRecipient"), orderedJson({{"children", orderedJson(recipient)}}));
        // An empty result means the input is valid; createAwb relies on this to skip its 400
        // reply.
        return top.isEmpty() ? QByteArray() : orderedJson(top);
    }

    void createAwb(SandboxState &state, const char *scheme, const httplib::Request &req, httplib::Response &res)
    {
        if (!authorised(state, req, res))
            return;
        const QByteArray errors = validationErrors(req);
        if (!errors.isEmpty())
            return replyJson(res, 400,
                             orderedJson({{"code", "400"},
                                          {"message", jsonText(QStringLiteral("Validation Failed"))},
                                          {"errors", orderedJson({{"children", errors}})}}));
        // These dereferences rely on validationErrors having already rejected any weight or parcel
        // count that these parsers refuse.
        const double weight = *positiveWeight(requestField(req, "packageWeight"));
        // Cost is 11, plus half the weight, plus 2 when cashOnDelivery is positive, rounded to
        // cents. Weight 3 with cashOnDelivery 150 gives 11 + 1.5 + 2 = 14.5.
        const double cost = std::round((11 + 0.5 * weight + (lenientNumber(requestField(req, "cashOnDelivery")) > 0 ? 2 : 0)) * 100) / 100;
        const SandboxAwb a = state.issue(courier, *parcelCount(requestField(req, "packageNumber")),
                                         requestField(req, "awbRecipient[name]"),
                                         requestField(req, "awbRecipient[city]"), cost);
        QList<QByteArray> parcels;
        // Parcel positions are 1-based and follow the order of the issued AWB's parcels list.
        for (qsizetype k = 0; k < a.parcels.size(); ++k)
            parcels << orderedJson({{"position", QByteArray::number(k + 1)}, {"awbNumber", jsonText(a.parcels[k])}});
        // The link is built from the server's scheme and the request's Host header, so it points
        // back at this server's download route and asks for an inline A4 PDF.
        const QString pdfLink = QString::fromLatin1(scheme) + "://" + QString::fromStdString(req.get_header_value("Host"))
                                + "/sameday/api/awb/download/" + a.awb + "/A4/pdf/inline";
        replyJson(res, 201,
                  orderedJson({{"awbNumber", jsonText(a.awb)},
                               {"awbCost", QByteArray::number(a.cost)},
                               {"parcels", jsonArray(parcels)},
                               {"pdfLink", jsonText(pdfLink)}}));
    }

    void downloadLabel(SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        if (!authorised(state, req, res))
            return;
        const auto a = liveAwb(state, req, res);
        if (!a)
            return;
        // Groups 2 to 4 are format, type and disposition. A4 and A6 both pass, but neither is used
        // when building the document.
        const std::string format = req.matches[2], type = req.matches[3], disposition = req.matches[4];
        if ((format != "A4" && format != "A6") || (type != "pdf" && type != "html")
            || (disposition != "inline" && disposition != "attachment"))
            return replyJson(res, 400, message(400, QStringLiteral("Invalid download parameters.")));
        // Echoes the disposition with a file name made of the AWB number and the type as
        // extension, for example inline; filename="N.pdf".
        res.set_header("Content-Disposition", disposition + "; filename=\"" + a->awb.toStdString() + '.' + type + '"');
        if (type == "pdf")
            replyText(res, 200, labelPdf(labelFor(*a)), "application/pdf");
        else
            replyText(res, 200, labelHtml(labelFor(*a)), "text/html; charset=utf-8");
    }

    QByteArray statusJson(const SandboxAwb &a, int step)
    {
        // step must be a valid index into statuses. The date comes from the AWB's stepTimes at
        // that step; county, reason and transit location are fixed texts.
        const Status &s = statuses[step];
        return orderedJson({{"statusId", QByteArray::number(s.id)},
                            {"status", jsonText(QString::fromUtf8(s.status))},
                            {"statusLabel", jsonText(QString::fromUtf8(s.label))},
                            {"statusState", jsonText(QString::fromUtf8(s.state))},
                            {"statusDate", jsonText(statusDate(a.stepTimes.value(step)))},
                            {"county", jsonText(QStringLiteral("Bucuresti"))},
                            {"reason", jsonText(QString())},
                            {"transitLocation", jsonText(QStringLiteral("Hub Bucuresti"))}});
    }

    void awbStatus(SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        // liveAwb only gates the request here; the record used below is fetched again through
        // queryStatus.
        if (!authorised(state, req, res) || !liveAwb(state, req, res))
            return;
        const auto a = state.queryStatus(courier, QString::fromStdString(req.matches[1]), lastStep);
        const int step = SandboxState::reportedStep(*a, lastStep);
        // Only the last stage counts as delivered, which also sets one delivery attempt. canceled
        // is always false, because cancelled AWBs are stopped by liveAwb.
        const QByteArray delivered = step == lastStep ? "true" : "false";
        const QByteArray summary = orderedJson({{"awbNumber", jsonText(a->awb)},
                                                {"awbWeight", "1"},
                                                {"servicePayment", QByteArray::number(a->cost)},
                                                {"cashOnDelivery", "0"},
                                                {"redirectionsAttempts", "0"},
                                                {"delivered", delivered},
                                                {"canceled", "false"},
                                                {"deliveryAttempts", delivered == "true" ? "1" : "0"},
                                                {"isPickup", "false"}});
        QList<QByteArray> parcels, history;
        for (const QString &parcel : a->parcels)
            parcels << orderedJson({{"parcelAwbNumber", jsonText(parcel)},
                                    {"statusId", QByteArray::number(statuses[step].id)},
                                    {"status", jsonText(QString::fromUtf8(statuses[step].status))}});
        // History runs from the current step back to the first, newest first; at step 2 it holds
        // three entries.
        for (int k = step; k >= 0; --k)
            history << statusJson(*a, k);
        replyJson(res, 200,
                  orderedJson({{"expeditionSummary", summary},
                               {"expeditionStatus", statusJson(*a, step)},
                               {"parcelsStatus", jsonArray(parcels)},
                               {"expeditionHistory", jsonArray(history)}}));
    }

    void deleteAwb(SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        // A second delete of the same number gets 404 from liveAwb, because the AWB is cancelled
        // by then.
        if (!authorised(state, req, res) || !liveAwb(state, req, res))
            return;
        state.cancel(courier, QString::fromStdString(req.matches[1]));
        // Success is a 204 reply with no body.
        res.status = 204;
    }
}

void registerSameDay(httplib::Server &server, SandboxState &state, const char *scheme)
{
    // The + after api/ lets repeated slashes through, like the rest of sandboxRoute.
    server.Post(sandboxRoute("sameday", "api/+authenticate"), withState(state, authenticate));
    // The authentication carries no body; a client may send it without any Content-Length, which
    // the HTTP library would otherwise wait for until its read time-out and then refuse.
    server.set_pre_routing_handler([&state, route = std::regex(sandboxRoute("sameday", "api/+authenticate"))](
                                       const httplib::Request &req, httplib::Response &res) {
        // Only a body-less POST to the authentication path is handled here. Every other request,
        // including an authentication POST that does declare a body, goes on to the normal routes.
        // The regex is built from the same route string as the Post registration, so both match
        // the same paths.
        if (req.method != "POST" || req.has_header("Content-Length") || req.has_header("Transfer-Encoding")
            || !std::regex_match(req.path, route))
            return httplib::Server::HandlerResponse::Unhandled;
        authenticate(state, req, res);
        return httplib::Server::HandlerResponse::Handled;
    });
    // A plain lambda instead of withState, because this handler also needs scheme for its pdfLink.
    // state is captured by reference and scheme as a pointer, so both must stay valid while the
    // server runs.
    server.Post(sandboxRoute("sameday", "api/+awb"), [&state, scheme](const httplib::Request &req, httplib::Response &res) {
        createAwb(state, scheme, req, res);
    });
    // Each ([^/]+) captures one path segment, in the order downloadLabel reads matches[1] to
    // matches[4].
    server.Get(sandboxRoute("sameday", "api/+awb/+download/+([^/]+)/+([^/]+)/+([^/]+)/+([^/]+)"), withState(state, downloadLabel));
    server.Get(sandboxRoute("sameday", "api/+client/+awb/+([^/]+)/+status"), withState(state, awbStatus));
    server.Delete(sandboxRoute("sameday", "api/+awb/+([^/]+)"), withState(state, deleteAwb));
}
