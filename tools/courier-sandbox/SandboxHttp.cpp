/*
 * HTTP helpers shared by the courier sandboxes: route patterns, adapting handlers to a shared
 * state, and reading request fields from query or form parameters or multipart parts. JSON output
 * is built as raw text so that members keep their insertion order. The number parsers accept a
 * comma decimal point and turn bad input into an empty optional or a fallback, which the services
 * use for validation.
 */
#include "tools/courier-sandbox/SandboxHttp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

httplib::Server::Handler withState(SandboxState &state, StateHandler handler)
{
    // state is captured by reference, so it must outlive any server that uses the handler.
    return [&state, handler](const httplib::Request &req, httplib::Response &res) { handler(state, req, res); };
}

std::string sandboxRoute(const char *prefix, const char *rest)
{
    // "/+" tolerates repeated slashes: ("nemo", "print") gives /+nemo/+print, which matches
    // /nemo/print and //nemo//print.
    return std::string("/+") + prefix + "/+" + rest;
}

QByteArray decodeQuotedPrintable(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '=') {
            out.append(c);
            continue;
        }
        // An "=" right before a line break is a soft break; it is dropped together with the break,
        // whether CRLF or a bare LF.
        if (text.mid(i + 1, 2) == "\r\n") { // soft line break
            i += 2;
            continue;
        }
        if (text.mid(i + 1, 1) == "\n") {
            i += 1;
            continue;
        }
        bool ok = false;
        // Two hex digits after "=" become one byte, so =C3=A9 gives the bytes 0xC3 0xA9. A stray
        // "=", or one near the end without two characters after it, is copied unchanged.
        const int byte = text.mid(i + 1, 2).toInt(&ok, 16);
        if (ok && i + 2 < text.size()) {
            out.append(char(byte));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

bool hasRequestField(const httplib::Request &req, const char *name)
{
    return req.has_file(name) || req.has_param(name);
}

QString requestField(const httplib::Request &req, const char *name)
{
    if (req.has_file(name)) {
        const httplib::MultipartFormData part = req.get_file_value(name);
        QByteArray value = QByteArray::fromStdString(part.content);
        // A multipart part takes precedence over a query or form parameter. A part with no
        // filename and a text/plain type is quoted-printable decoded before the UTF-8 conversion.
        if (part.filename.empty() && QByteArray::fromStdString(part.content_type).startsWith("text/plain"))
            value = decodeQuotedPrintable(value);
        return QString::fromUtf8(value);
    }
    return QString::fromStdString(req.get_param_value(name));
}

QByteArray jsonText(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    // QJsonDocument holds only objects and arrays, so a scalar is wrapped in a one-element array
    // and the brackets are stripped: the string ab comes back as "ab", quotes included.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray orderedJson(const JsonMembers &members)
{
    QByteArray out = "{";
    // Unlike QJsonObject, members keep the given order and duplicate names are not merged. Values
    // are pasted in unchecked, so each must already be valid JSON text.
    for (const auto &[name, value] : members) {
        if (out.size() > 1)
            out += ',';
        out += jsonText(name) + ':' + value;
    }
    return out + '}';
}

QByteArray jsonArray(const QList<QByteArray> &elements)
{
    return '[' + elements.join(',') + ']';
}

void replyText(httplib::Response &res, int status, const QByteArray &body, const char *contentType)
{
    res.status = status;
    res.set_content(body.toStdString(), contentType);
}

void replyJson(httplib::Response &res, int status, const QByteArray &body)
{
    replyText(res, status, body, "application/json");
}

double lenientNumber(const QString &text, double fallback)
{
    bool ok = false;
    // A comma is read as the decimal point, so "2,5" gives 2.5; text that does not parse returns
    // fallback.
    const double v = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? v : fallback;
}

std::optional<int> parcelCount(const QString &text)
{
    // Accepts one to three digits with a value of at least 1: " 12 " gives 12, while 0, 000, 1000
    // and -1 are refused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch() || t.toInt() < 1)
        return std::nullopt;
    return t.toInt();
}

std::optional<double> positiveWeight(const QString &text)
{
    // The -1 fallback makes unparsable text fail the range test. NaN passes both comparisons, so
    // qIsFinite is what refuses it.
    const double v = lenientNumber(text, -1);
    if (v <= 0 || v >= 100000 || !qIsFinite(v))
        return std::nullopt;
    return v;
}

QString costText(double cost)
{
    // Whole amounts print without decimals (14 gives "14"); others print with two decimals (16.5
    // gives "16.50").
    return cost == qRound(cost) ? QString::number(qRound(cost)) : QString::number(cost, 'f', 2);
}
