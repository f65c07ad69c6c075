/*
 * Writes document/literal SOAP XML with QXmlStreamWriter from the registered descriptions.
 * request() and response() look the operation up in its contract and open a root element named
 * after it, in the contract namespace bound to "ns1". They then write the parameters or the result
 * as child elements. writeMembers() flattens remotable objects into one text element per assigned
 * member, with values converted by xmlText(). Unregistered classes or operations, a wrong argument
 * count and mismatched argument types raise AppError.
 */
#include "platform/soap/DocLiteralWriter.h"

#include <cmath>

#include <QDateTime>
#include <QXmlStreamWriter>

#include "platform/core/AppError.h"
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/RemotableTypeRegistry.h"
#include "platform/soap/XsDateTime.h"

namespace
{
    const QString xsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    const QString contractPrefix = QStringLiteral("ns1");

    // Uses the XML Schema spellings NaN, INF and -INF, and otherwise the shortest form that reads
    // back to the same double, such as "0.1".
    QString xsDouble(double value)
    {
        if (std::isnan(value))
            return QStringLiteral("NaN");
        if (std::isinf(value))
            return (value < 0) ? QStringLiteral("-INF") : QStringLiteral("INF");
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    }

    QString xmlText(const QVariant &value)
    {
        // Types other than those listed, QString among them, are written as QVariant's string
        // form.
        switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QMetaType::Double:
            return xsDouble(value.toDouble());
        case QMetaType::QDateTime:
            return XsDateTime(value.toDateTime()).toXml();
        case QMetaType::QByteArray:
            return QString::fromLatin1(value.toByteArray().toBase64());
        default:
            return value.toString();
        }
    }

    const RemotableTypeInfo &typeOf(const Remotable &object)
    {
        // The object is looked up by the class name it reports; without a registration there is no
        // external member name to write.
        const RemotableTypeInfo *info = RemotableTypeRegistry::instance().findClass(object.className());
        if (!info)
            throw AppError(QStringLiteral("The class %1 is not registered.").arg(object.className()));
        return *info;
    }

    const MethodInfo &methodOf(const InterfaceInfo &contract, const QString &operation)
    {
        const MethodInfo *method = contract.findMethod(operation);
        if (!method)
            throw AppError(QStringLiteral("The operation %1 of %2 is not registered.").arg(operation, contract.name));
        return *method;
    }

    void startElement(QXmlStreamWriter &xml, const InterfaceInfo &contract, const ParamInfo &param)
    {
        // An unqualified parameter is written with no namespace; otherwise it takes the contract
        // namespace and so the "ns1" prefix.
        if (param.flags.testFlag(XmlFlag::Unqualified))
            xml.writeStartElement(param.name);
        else
            xml.writeStartElement(contract.nameSpace, param.name);
    }

    void writeNil(QXmlStreamWriter &xml)
    {
        // The xsi prefix is declared on the current element itself, just before the nil attribute
        // that uses it.
        xml.writeNamespace(xsiNamespace, QStringLiteral("xsi"));
        xml.writeAttribute(xsiNamespace, QStringLiteral("nil"), QStringLiteral("true"));
    }

    // Opens the document with the contract's namespace bound to one prefix.
    void startDocument(QXmlStreamWriter &xml, const QString &nameSpace, const QString &rootName)
    {
        xml.writeStartDocument();
        // The namespace is declared before the root element opens, so the root and all qualified
        // children share the "ns1" prefix.
        xml.writeNamespace(nameSpace, contractPrefix);
        xml.writeStartElement(nameSpace, rootName);
    }

    // Qt 6 variants do not report a null string or byte array held inside as null.
    bool isNullValue(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::QString:
            return value.toString().isNull();
        case QMetaType::QByteArray:
            return value.toByteArray().isNull();
        default:
            return value.isNull();
        }
    }

    QString elementNameOf(const MethodInfo &method)
    {
        // The operation's registered external name is preferred; without one, the internal name is
        // used.
        return method.externalName.isEmpty() ? method.name : method.externalName;
    }
}

void DocLiteralWriter::writeMembers(QXmlStreamWriter &xml, const Remotable &object)
{
    const RemotableTypeInfo &type = typeOf(object);
    // Members come in the object's own order, each written through writeTextElement with no
    // namespace.
    for (const RemotableMember &member : object.members()) {
        // A date-time member assigned no object has no value to write.
        if (!member.specified || !member.value.isValid())
            continue;
        xml.writeTextElement(type.externalMemberName(member.name), xmlText(member.value));
    }
}

QByteArray DocLiteralWriter::objectDocument(const Remotable &object)
{
    const RemotableTypeInfo &type = typeOf(object);
    QByteArray out;
    QXmlStreamWriter xml(&out);
    startDocument(xml, type.nameSpace, type.xmlName);
    writeMembers(xml, object);
    xml.writeEndDocument();
    return out;
}

QByteArray DocLiteralWriter::request(const InterfaceInfo &contract, const QString &operation,
                                     const QList<SoapArgument> &arguments)
{
    const MethodInfo &method = methodOf(contract, operation);
    // The arguments must match the registered parameters one for one, because each is paired with
    // the parameter at the same index.
    if (arguments.size() != method.params.size()) {
        throw AppError(QStringLiteral("The operation %1 takes %2 parameters, not %3.")
                           .arg(operation).arg(method.params.size()).arg(arguments.size()));
    }
    QByteArray out;
    QXmlStreamWriter xml(&out);
    startDocument(xml, contract.nameSpace, elementNameOf(method));
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const ParamInfo &param = method.params.at(i);
        // A string argument is accepted only where the registered type is exactly "string".
        if (const auto *text = std::get_if<QString>(&arguments.at(i))) {
            if (param.typeName != QLatin1String("string"))
                throw AppError(QStringLiteral("The parameter %1 is not a string.").arg(param.name));
            startElement(xml, contract, param);
            xml.writeCharacters(*text);
            xml.writeEndElement();
            continue;
        }
        // The variant has only two alternatives, so this is the object pointer; a null pointer
        // leaves the parameter's element out.
        const Remotable *object = std::get<const Remotable *>(arguments.at(i));
        if (!object)
            continue;
        // The object's class name must equal the registered type name exactly; a subclass
        // reporting another name is refused.
        if (object->className() != param.typeName) {
            throw AppError(QStringLiteral("The parameter %1 takes %2, not %3.")
                               .arg(param.name, param.typeName, object->className()));
        }
        startElement(xml, contract, param);
        writeMembers(xml, *object);
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return out;
}

QByteArray DocLiteralWriter::response(const InterfaceInfo &contract, const QString &operation,
                                      const QVariant &result)
{
    const MethodInfo &method = methodOf(contract, operation);
    QByteArray out;
    QXmlStreamWriter xml(&out);
    // The root element is the operation's element name with "Response" appended, for example
    // "GetLabelResponse".
    startDocument(xml, contract.nameSpace, elementNameOf(method) + QStringLiteral("Response"));
    ParamInfo resultParam = method.result;
    // When no result was registered, the result element uses the method's return name, no type,
    // and the flags given with the method.
    if (resultParam.name.isEmpty())
        resultParam = {method.returnName, {}, method.resultFlags};
    const bool isNull = isNullValue(result);
    // A null result that is not nillable leaves the response root with no child at all.
    if (!isNull || resultParam.flags.testFlag(XmlFlag::Nillable)) {
        startElement(xml, contract, resultParam);
        if (isNull)
            writeNil(xml);
        else
            xml.writeCharacters(xmlText(result));
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return out;
}
