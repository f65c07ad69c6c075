#pragma once

#include <variant>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class QXmlStreamWriter;
class Remotable;
struct InterfaceInfo;

// An argument of an operation: a plain string or a remotable object (null: left out).
using SoapArgument = std::variant<QString, const Remotable *>;

// Document/literal XML for the registered contracts. Members and parameters are written as
// unqualified elements (no namespace) unless registered otherwise; a member is written exactly
// while its storage test holds, under its registered external name.
namespace DocLiteralWriter
{
    // The object's assigned members as child elements of the current element.
    void writeMembers(QXmlStreamWriter &xml, const Remotable &object);

    // The object alone, as an element named by its XML type in its namespace (a fault detail).
    QByteArray objectDocument(const Remotable &object);

    // The request element of an operation, its parameters in registered order.
    QByteArray request(const InterfaceInfo &contract, const QString &operation,
                       const QList<SoapArgument> &arguments);

    // The response element of an operation with its result ("return"); bytes as base64Binary.
    // A null result is written nil where the result is nillable, and left out otherwise.
    QByteArray response(const InterfaceInfo &contract, const QString &operation,
                        const QVariant &result);
}
