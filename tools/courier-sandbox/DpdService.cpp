/*
 * Fakes a courier's HTTP API over three GET routes: one creates a shipment, one prints a PDF label
 * for some of its parcels, and one cancels it. Each handler first requires a non-empty username
 * and password. Every refusal goes through refuse(), which answers with status 200 and an "error"
 * object, so a client must read the body to tell a failure from a success. Shipments are kept in
 * the shared SandboxState under the courier key, so printing and cancelling see only what the
 * create route issued.
 */
#include "tools/courier-sandbox/CourierServices.h"
#include "tools/courier-sandbox/LabelContent.h"
#include "tools/courier-sandbox/SandboxHttp.h"
#include "tools/courier-sandbox/SandboxState.h"

#include <QDate>
#include <QUuid>

#include <cmath>

namespace
{
    // This key is used to store shipments in SandboxState and to look them up again, so all three
    // routes work on the same set.
    const QString courier = QStringLiteral("DPD");

    // DPD answers a refusal with status 200 and an object whose only member is "error".
    void refuse(httplib::Response &res, const QString &message, const QString &context)
    {
        // Each refusal gets a fresh UUID in the 128-bit hex form, and its code is always "0". The
        // inner object is built first and then placed as the only member of the reply.
        const QByteArray error = orderedJson({{"message", jsonText(message)},
                                              {"context", jsonText(context)},
                                              {"id", jsonText(QUuid::createUuid().toString(QUuid::Id128))},
                                              {"code", "0"}});
        replyJson(res, 200, orderedJson({{"error", error}}));
    }

    bool authorised(const httplib::Request &req, httplib::Response &res)
    {
        // Only the presence of the two fields is checked, so any non-empty pair passes.
        if (!requestField(req, "username").isEmpty() && !requestField(req, "password").isEmpty())
            return true;
        refuse(res, QStringLiteral("Invalid username or password"), {});
        return false;
    }

    // The value is rounded to cents before it is formatted with two decimals. For an amount of 10,
    // the VAT of 1.9 becomes 190 cents, which is written as "1.90".
    QByteArray money(double v) { return QByteArray::number(std::round(v * 100) / 100, 'f', 2); }

    void createShipment(SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        if (!authorised(req, res))
            return;
        // The fields are checked in order, and the first one that fails decides the refusal. The
        // site id and the service id only have to parse as integers, and their values are not
        // kept.
        bool ok = false;
        const QString site = requestField(req, "recipientAddressSiteId");
        site.toLongLong(&ok);
        if (!ok)
            return refuse(res, QStringLiteral("Invalid siteId"), QStringLiteral("recipient.address.siteId"));
        requestField(req, "service_id").toInt(&ok);
        if (!ok)
            return refuse(res, QStringLiteral("Invalid serviceId"), QStringLiteral("service.serviceId"));
        const QString name = requestField(req, "recipient_name");
        if (name.trimmed().isEmpty())
            return refuse(res, QStringLiteral("Recipient name is required"), QStringLiteral("recipient.clientName"));
        if (requestField(req, "recipient_phone").trimmed().isEmpty())
            return refuse(res, QStringLiteral("Invalid phone number"), QStringLiteral("recipient.phone1.number"));
        const std::optional<int> count = parcelCount(requestField(req, "parcelsCount"));
        if (!count)
            return refuse(res, QStringLiteral("Invalid parcels count"), QStringLiteral("content.parcelsCount"));
        const std::optional<double> weight = positiveWeight(requestField(req, "totalWeight"));
        if (!weight)
            return refuse(res, QStringLiteral("Invalid total weight"), QStringLiteral("content.totalWeight"));

        // The net price is 10, plus 2 for each started kilogram beyond the first, plus 3 when a
        // cash-on-delivery amount is given. A weight of 2.3 rounds up to 3 kg, so the price is 10
        // + 4 = 14, or 17 with cash on delivery. The cost stored with the shipment includes 19%
        // VAT: 14 × 1.19 = 16.66.
        const double amount = 10 + 2 * qMax(0.0, std::ceil(*weight) - 1)
                              + (lenientNumber(requestField(req, "cod_amount")) > 0 ? 3 : 0);
        const SandboxAwb a = state.issue(courier, *count, name, QStringLiteral("site ") + site, amount * 1.19);

        // A missing or unreadable pickup date becomes today. The deadline is always two days
        // later, at a fixed 19:00 +02:00.
        QDate pickup = QDate::fromString(requestField(req, "pickup_date"), Qt::ISODate);
        if (!pickup.isValid())
            pickup = QDate::currentDate();
        QList<QByteArray> parcels;
        // seqNo counts the parcels from 1, in the order the state issued their ids.
        for (qsizetype k = 0; k < a.parcels.size(); ++k)
            parcels << orderedJson({{"seqNo", QByteArray::number(k + 1)}, {"id", jsonText(a.parcels[k])}});
        const QByteArray price = orderedJson({{"amount", money(amount)},
                                              {"vat", money(amount * 0.19)},
                                              {"total", money(amount * 1.19)},
                                              {"currency", jsonText(QStringLiteral("RON"))}});
        replyJson(res, 200,
                  orderedJson({{"id", jsonText(a.awb)},
                               {"parcels", jsonArray(parcels)},
                               {"pickupDate", jsonText(pickup.toString(Qt::ISODate))},
                               {"deliveryDeadline", jsonText(pickup.addDays(2).toString(Qt::ISODate) + "T19:00:00+02:00")},
                               {"price", price}}));
    }

    void printLabel(SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        if (!authorised(req, res))
            return;
        if (requestField(req, "format") != u"pdf")
            return refuse(res, QStringLiteral("Unsupported format"), QStringLiteral("format"));
        // The parcel ids are joined by '|', and empty pieces are dropped, so a text of only
        // separators is refused as having no parcels.
        const QStringList parcels = requestField(req, "parcels").split(u'|', Qt::SkipEmptyParts);
        if (parcels.isEmpty())
            return refuse(res, QStringLiteral("No parcels to print"), QStringLiteral("parcels"));
        std::optional<SandboxAwb> shipment;
        // Each listed parcel must belong to a shipment that is not cancelled. The label is built
        // from the shipment of the first parcel in the list.
        for (const QString &parcel : parcels) {
            const auto a = state.findByParcel(courier, parcel);
            if (!a || a->cancelled)
                return refuse(res, QStringLiteral("Parcel not found: ") + parcel, QStringLiteral("parcels"));
            if (!shipment)
                shipment = a;
        }
        LabelContent label = labelFor(*shipment);
        // Only the first two lines of the label are kept, followed by one line for each requested
        // parcel.
        label.lines = label.lines.mid(0, 2);
        for (const QString &parcel : parcels)
            label.lines << QStringLiteral("Colet: ") + parcel;
        replyText(res, 200, labelPdf(label), "application/pdf");
    }

    void cancelShipment(SandboxState &state, const httplib::Request &req, httplib::Response &res)
    {
        if (!authorised(req, res))
            return;
        // The switch covers all three results, so each path sends exactly one reply.
        switch (state.cancel(courier, requestField(req, "shipmentId"))) {
        case SandboxState::CancelResult::Done:
            return replyJson(res, 200, "{}");
        case SandboxState::CancelResult::AlreadyCancelled:
            return refuse(res, QStringLiteral("Shipment is already cancelled"), QStringLiteral("shipmentId"));
        case SandboxState::CancelResult::Unknown:
            return refuse(res, QStringLiteral("Shipment not found"), QStringLiteral("shipmentId"));
        }
    }
}

// Each route is registered with the shared state, so that create, print and cancel all see the
// same shipments.
void registerDpd(httplib::Server &server, SandboxState &state)
{
    server.Get(sandboxRoute("dpd", "shipment/*"), withState(state, createShipment));
    server.Get(sandboxRoute("dpd", "print/*"), withState(state, printLabel));
    server.Get(sandboxRoute("dpd", "shipment/+cancel/*"), withState(state, cancelShipment));
}
