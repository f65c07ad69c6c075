#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QUuid>

// How a parameter, result or member is written in XML.
enum class XmlFlag
{
    Optional = 0x1,
    Unqualified = 0x2,
    Nillable = 0x4,
};
Q_DECLARE_FLAGS(XmlFlags, XmlFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(XmlFlags)

enum class InvokeOption
{
    DocumentStyle = 0x1, // document/literal messages instead of rpc/encoded
};
Q_DECLARE_FLAGS(InvokeOptions, InvokeOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(InvokeOptions)

// Base of the invokable interfaces: the client's view of a SOAP service.
class Invokable
{
public:
    virtual ~Invokable();
};

struct ParamInfo
{
    QString name;
    QString typeName; // a registered class name or an XML Schema type ("string", "base64Binary")
    XmlFlags flags;
};

struct MethodInfo
{
    QString name;
    QString externalName;
    QString returnName;
    XmlFlags resultFlags;
    QList<ParamInfo> params;
    ParamInfo result; // empty name until the result parameter is registered
};

struct InterfaceInfo
{
    QString name;
    QUuid guid;
    QString nameSpace;
    QString wsdlEncoding;
    QString documentation;
    QString externalName;
    QString defaultSoapAction;
    InvokeOptions options;
    QList<MethodInfo> methods; // in registration order

    const MethodInfo *findMethod(const QString &method) const;
};

// The descriptions of the invokable interfaces, filled during the units' initialisation and kept
// for the whole run. Registering a name again replaces its earlier description.
class InvokeRegistry
{
public:
    static InvokeRegistry &instance();

    void registerInterface(const QString &name, const QUuid &guid, const QString &nameSpace,
                           const QString &wsdlEncoding, const QString &documentation = {},
                           const QString &externalName = {});
    void registerDefaultSoapAction(const QString &interfaceName, const QString &action);
    void registerInvokeOptions(const QString &interfaceName, InvokeOptions options);
    void registerMethodInfo(const QString &interfaceName, const QString &method,
                            const QString &externalName, const QString &returnName,
                            XmlFlags resultFlags);
    void registerParamInfo(const QString &interfaceName, const QString &method,
                           const QString &param, const QString &typeName, XmlFlags flags);
    void registerResultInfo(const QString &interfaceName, const QString &method,
                            const QString &typeName, XmlFlags flags);

    const InterfaceInfo *findInterface(const QString &name) const;

private:
    InterfaceInfo &interface(const QString &name);
    MethodInfo &method(const QString &interfaceName, const QString &method);

    QList<InterfaceInfo> m_interfaces;
};
