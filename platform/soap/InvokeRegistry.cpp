/*
 * Keeps the SOAP interface descriptions in one registry. registerInterface() creates or replaces
 * an interface, and the other register calls attach a SOAP action, options, methods, parameters
 * and a result to it by name. Lookups are linear searches by exact name. The private interface()
 * and method() throw AppError for unknown names, while findInterface() and findMethod() return
 * null.
 */
#include "platform/soap/InvokeRegistry.h"

#include <algorithm>

#include "platform/core/AppError.h"

Invokable::~Invokable() = default;

const MethodInfo *InterfaceInfo::findMethod(const QString &method) const
{
    // The first method with exactly this name is returned; registration keeps names unique.
    const auto it = std::find_if(methods.cbegin(), methods.cend(),
                                 [&](const MethodInfo &info) { return info.name == method; });
    return (it == methods.cend()) ? nullptr : &*it;
}

InvokeRegistry &InvokeRegistry::instance()
{
    // A function-local static, created on the first call and kept until the program ends.
    static InvokeRegistry registry;
    return registry;
}

void InvokeRegistry::registerInterface(const QString &name, const QUuid &guid,
                                       const QString &nameSpace, const QString &wsdlEncoding,
                                       const QString &documentation, const QString &externalName)
{
    InterfaceInfo info;
    info.name = name;
    info.guid = guid;
    info.nameSpace = nameSpace;
    info.wsdlEncoding = wsdlEncoding;
    info.documentation = documentation;
    info.externalName = externalName;
    // Replacing an interface starts from a fresh description, so its earlier methods, SOAP action
    // and options are dropped.
    for (InterfaceInfo &known : m_interfaces) {
        if (known.name == name) {
            known = info;
            return;
        }
    }
    m_interfaces.append(info);
}

void InvokeRegistry::registerDefaultSoapAction(const QString &interfaceName, const QString &action)
{
    interface(interfaceName).defaultSoapAction = action;
}

void InvokeRegistry::registerInvokeOptions(const QString &interfaceName, InvokeOptions options)
{
    interface(interfaceName).options = options;
}

void InvokeRegistry::registerMethodInfo(const QString &interfaceName, const QString &method,
                                        const QString &externalName, const QString &returnName,
                                        XmlFlags resultFlags)
{
    MethodInfo info;
    info.name = method;
    info.externalName = externalName;
    info.returnName = returnName;
    info.resultFlags = resultFlags;
    QList<MethodInfo> &methods = interface(interfaceName).methods;
    // Registering a method again replaces its whole description, dropping the parameters and
    // result registered for it before.
    for (MethodInfo &known : methods) {
        if (known.name == method) {
            known = info;
            return;
        }
    }
    methods.append(info);
}

void InvokeRegistry::registerParamInfo(const QString &interfaceName, const QString &method,
                                       const QString &param, const QString &typeName,
                                       XmlFlags flags)
{
    // Parameters are appended with no duplicate check, so the order of these calls is the
    // parameter order that request() checks arguments against.
    this->method(interfaceName, method).params.append({param, typeName, flags});
}

void InvokeRegistry::registerResultInfo(const QString &interfaceName, const QString &method,
                                        const QString &typeName, XmlFlags flags)
{
    // The result takes the return name current at this call, so registerMethodInfo() must come
    // first; method() throws otherwise.
    MethodInfo &info = this->method(interfaceName, method);
    info.result = {info.returnName, typeName, flags};
}

const InterfaceInfo *InvokeRegistry::findInterface(const QString &name) const
{
    const auto it = std::find_if(m_interfaces.cbegin(), m_interfaces.cend(),
                                 [&](const InterfaceInfo &info) { return info.name == name; });
    return (it == m_interfaces.cend()) ? nullptr : &*it;
}

InterfaceInfo &InvokeRegistry::interface(const QString &name)
{
    for (InterfaceInfo &info : m_interfaces) {
        if (info.name == name)
            return info;
    }
    throw AppError(QStringLiteral("The interface %1 is not registered.").arg(name));
}

MethodInfo &InvokeRegistry::method(const QString &interfaceName, const QString &method)
{
    for (MethodInfo &info : interface(interfaceName).methods) {
        if (info.name == method)
            return info;
    }
    throw AppError(QStringLiteral("The operation %1 of %2 is not registered.").arg(method, interfaceName));
}
