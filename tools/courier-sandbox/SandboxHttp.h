#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <httplib.h>

#include <optional>

class SandboxState;

using StateHandler = void (*)(SandboxState &, const httplib::Request &, httplib::Response &);
httplib::Server::Handler withState(SandboxState &state, StateHandler handler);

// Route pattern of a service path under a courier prefix; repeated slashes are accepted, as an
// account address ending in "/" produces them.
std::string sandboxRoute(const char *prefix, const char *rest);

// A request field, wherever the client put it: a multipart part (a "text/plain" part carries its
// value quoted-printable), a form-encoded body field or a query field.
QString requestField(const httplib::Request &req, const char *name);
bool hasRequestField(const httplib::Request &req, const char *name);
QByteArray decodeQuotedPrintable(const QByteArray &text);

// JSON texts with their members in the courier's order (QJsonObject would sort them).
using JsonMembers = QList<QPair<QString, QByteArray>>;
QByteArray jsonText(const QJsonValue &value);
QByteArray orderedJson(const JsonMembers &members);
QByteArray jsonArray(const QList<QByteArray> &elements);

void replyText(httplib::Response &res, int status, const QByteArray &body, const char *contentType = "text/plain; charset=utf-8");
void replyJson(httplib::Response &res, int status, const QByteArray &body);

// Whole and decimal numbers as clients write them ("2", "2.5", "2,50").
double lenientNumber(const QString &text, double fallback = 0);
// What the services accept as a parcel count: a whole number from 1 to 999 ("doi", "0", "1.5"
// and "" are refused; the bound also keeps a request from making millions of parcel numbers).
std::optional<int> parcelCount(const QString &text);
// What they accept as a weight in kilograms: a number above zero, "2.5" or "2,5", and below
// 100 000 (beyond that the sandbox's prices would no longer be numbers).
std::optional<double> positiveWeight(const QString &text);
QString costText(double cost);
