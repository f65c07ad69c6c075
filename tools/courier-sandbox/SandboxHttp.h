#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <httplib.h>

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
QString costText(double cost);
