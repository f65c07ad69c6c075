/*
 * Serves a sandbox courier API under the nemo prefix: create an AWB, print its label, read its
 * status and cancel it. All records live in the shared SandboxState under this file's courier
 * name. Each handler first checks the api_key field, then answers with a JSON envelope of status,
 * message and optional data. Validation and lookup refusals still use HTTP 200 with status
 * "failed"; only a missing key gets a 403 plain-text reply. Status reads index the three-entry
 * statuses list with the step SandboxState::reportedStep returns.
 */
#include "tools/courier-sandbox/CourierServices.h"
#include "tools/courier-sandbox/LabelContent.h"
#include "tools/courier-sandbox/SandboxHttp.h"
#include "tools/courier-sandbox/SandboxState.h"

namespace
{
    const QString courier = QStringLiteral("NemoExpres");
    const char *const statuses[] = {"initial", "in_curs", "livrat"};
    // Index of "livrat", which is 2; it is passed to queryStatus and reportedStep as the last
    // step.
    constexpr int lastStep = int(std::size(statuses)) - 1;

    QByteArray envelope(const char *status, const QString &message, const QByteArray &data = {})
    {
        // data is already-serialised JSON and is inserted raw; when it is empty the member is left
        // out. Members appear in this order in the output.
        JsonMembers members{{"status", jsonText(QString::fromLatin1(status))}, {"message", jsonText(message)}};
        if (!data.isEmpty())
            members << qMakePair(QStringLiteral("data"), data);
        return orderedJson(members);
    }

    // A refusal keeps the envelope without "data".
    void fail(httplib::Response &res, const QString &message)
    {
        replyJson(res, 200, envelope("failed", message));
    }

    bool authorised(const httplib::Request &req, httplib::Response &res)
    {
        // Any non-empty api_key is accepted; its value is never compared with anything.
        if (!requestField(req, "api_key").isEmpty())
            return true;
        replyText(res, 403, "forbidden");
        return false;
    }

    std::optional<SandboxAwb> knownAwb(const SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        // For an unknown number the refusal is already written to res, so callers just return when
        // the result is empty.
        const auto a = state.find(courier, requestField(req, "awbno"));
        if (!a)
            fail(res, QStringLiteral("AWB inexistent."));
        return a;
    }

    void createAwb(SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        if (!authorised(req, res))
            return;
        // Fields are checked in this order, and only the first blank one is reported.
        for (const char *field : {"type", "to_name", "to_phone", "to_county", "to_city"})
            if (requestField(req, field).trimmed().isEmpty())
                return fail(res, QStringLiteral("Campul %1 este obligatoriu.").arg(QLatin1String(field)));
        // Either to_address or to_str satisfies the address requirement; the message names
        // to_address in both cases.
        if (requestField(req, "to_address").trimmed().isEmpty() && requestField(req, "to_str").trimmed().isEmpty())
            return fail(res, QStringLiteral("Campul to_address este obligatoriu."));
        const std::optional<int> count = parcelCount(requestField(req, "cnt"));
        if (!count)
            return fail(res, QStringLiteral("Campul cnt trebuie sa fie un numar intreg de cel putin 1."));
        const std::optional<double> weight = positiveWeight(requestField(req, "weight"));
        if (!weight)
            return fail(res, QStringLiteral("Campul weight trebuie sa fie un numar mai mare de 0."));
        // The stored cost is a flat 14 plus the weight: a weight of 2.5 gives 16.5.
        const SandboxAwb a = state.issue(courier, *count, requestField(req, "to_name"), requestField(req, "to_city"), 14 + *weight);
        replyJson(res, 200, envelope("done", {}, orderedJson({{"no", jsonText(a.awb)}})));
    }

    void printLabel(SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        if (!authorised(req, res))
            return;
        const auto a = knownAwb(state, req, res);
        if (!a)
            return;
        if (a->cancelled)
            return fail(res, QStringLiteral("AWB-ul este anulat."));
        // Only the exact text "true" selects PDF; any other value, or no value, gives the HTML
        // page.
        if (requestField(req, "pdf") == u"true")
            replyText(res, 200, labelPdf(labelFor(*a)), "application/pdf");
        else
            replyText(res, 200, labelHtml(labelFor(*a)), "text/html; charset=utf-8");
    }

    void getStatus(SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        if (!authorised(req, res))
            return;
        auto a = knownAwb(state, req, res);
        if (!a)
            return;
        // A cancelled AWB reports "anulat" with its cancellation time and skips queryStatus.
        // Otherwise the refreshed record's reported step picks the status name, and stepTimes
        // gives that step's time.
        QString status = QStringLiteral("anulat");
        qint64 date = a->cancelledAt;
        if (!a->cancelled) {
            a = state.queryStatus(courier, a->awb, lastStep);
            const int step = SandboxState::reportedStep(*a, lastStep);
            status = QString::fromLatin1(statuses[step]);
            date = a->stepTimes.value(step);
        }
        replyJson(res, 200,
                  envelope("done", {},
                           orderedJson({{"no", jsonText(a->awb)},
                                        {"status", jsonText(status)},
                                        {"date", QByteArray::number(date)},
                                        {"code", jsonText(QString())},
                                        {"location", jsonText(a->locality)}})));
    }

    void changeStatus(SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        if (!authorised(req, res))
            return;
        // The status value is checked before the AWB lookup, so a wrong status is reported even
        // for an unknown number.
        if (requestField(req, "status") != u"anulat")
            return fail(res, QStringLiteral("Status invalid."));
        const auto a = knownAwb(state, req, res);
        if (!a)
            return;
        // Any cancel result other than Done is reported as already cancelled.
        if (state.cancel(courier, a->awb) != SandboxState::CancelResult::Done)
            return fail(res, QStringLiteral("AWB-ul este deja anulat."));
        replyJson(res, 200,
                  envelope("done", QStringLiteral("Status modificat."),
                           orderedJson({{"no", jsonText(a->awb)}, {"status", jsonText(QStringLiteral("anulat"))}})));
    }
}

void registerNemo(httplib::Server &server, SandboxState &state)
{
    // sandboxRoute patterns accept repeated slashes, so both /nemo/print and //nemo//print reach
    // printLabel.
    server.Post(sandboxRoute("nemo", "create_awb"), withState(state, createAwb));
    server.Get(sandboxRoute("nemo", "print"), withState(state, printLabel));
    server.Get(sandboxRoute("nemo", "get_status"), withState(state, getStatus));
    server.Get(sandboxRoute("nemo", "change_status"), withState(state, changeStatus));
}
