/*
 * Puts the report service's contract into the SOAP registries. Each data class answers its XML
 * type name and builds its member list by expanding its member table with REMOTABLE_ENTRY, so the
 * list follows the table's order; the classes with date-and-time members release them in their
 * destructors through REMOTABLE_RELEASE. registerContract walks the operation table from
 * operations() and registers each operation's method, its parameters in order and its result, and
 * then registers the classes and the fault type.
 */
#include "reportws/ZubWebReportService.h"

#include <QUuid>

#include "platform/soap/RemotableTypeRegistry.h"

namespace ZubWebReportService
{
    namespace
    {
        // Every registration call below is keyed by this name.
        const QString interfaceName = QStringLiteral("ZubWebReport");
        // Each operation's result element is registered under this name.
        const QString returnName = QStringLiteral("return");

        // One parameter as the registry takes it: its element name and its XML type name.
        struct OperationParam
        {
            QString name;
            QString typeName;
        };

        // An operation's name, its parameters in call order and the XML type of its result.
        struct Operation
        {
            QString name;
            QList<OperationParam> params;
            QString resultType;
        };

        // The operations in the interface's order; every print operation returns the document
        // as bytes, and only those results are nillable.
        QList<Operation> operations()
        {
            // The result type of nine of the ten operations; only version returns a string.
            const QString bytes = QStringLiteral("base64Binary");
            // Every operation except version takes this access parameter first.
            const OperationParam accessPoint {QStringLiteral("accessPoint"), QStringLiteral("accessClass")};
            const OperationParam parameters {QStringLiteral("parametersClass"), QStringLiteral("parametersClass")};
            const OperationParam dataList {QStringLiteral("paramDataList"), QStringLiteral("paramDataList")};
            // printConfInstPlata and printDoc both name their second parameter paramsCall, with
            // different types; printRaportDoiParam takes two plain strings and
            // printSalRaportFaraParam only the access parameter.
            return {
                {QStringLiteral("printConfInstPlata"),
                 {accessPoint, {QStringLiteral("paramsCall"), QStringLiteral("parametersClassListaDocCuData")}}, bytes},
                {QStringLiteral("printDoc"),
                 {accessPoint, {QStringLiteral("paramsCall"), QStringLiteral("parametersClass")}}, bytes},
                {QStringLiteral("printDocFaraTip"), {accessPoint, parameters}, bytes},
                {QStringLiteral("printFoaieParcurs"), {accessPoint, parameters}, bytes},
                {QStringLiteral("printRaportUnParam"), {accessPoint, parameters}, bytes},
                {QStringLiteral("printRaportDoiParam"),
                 {accessPoint, {QStringLiteral("pTitluRaport"), QStringLiteral("string")},
                  {QStringLiteral("pWhere"), QStringLiteral("string")}}, bytes},
                {QStringLiteral("printRaportDataList"), {accessPoint, dataList}, bytes},
                {QStringLiteral("printRaportDataListOLD"), {accessPoint, dataList}, bytes},
                {QStringLiteral("printSalRaportFaraParam"), {accessPoint}, bytes},
                {QStringLiteral("version"), {}, QStringLiteral("string")},
            };
        }
    }

    QString accessClass::className() const { return QStringLiteral("accessClass"); }
    // The member list and the fields come from the same table, so the serialiser sees the members
    // in the table's order.
    QList<RemotableMember> accessClass::members() const { return {ZUB_ACCESS_CLASS(REMOTABLE_ENTRY)}; }

    // The three classes with date-and-time members release them, in member order.
    parametersClass::~parametersClass() { ZUB_PARAMETERS_CLASS(REMOTABLE_RELEASE) }
    QString parametersClass::className() const { return QStringLiteral("parametersClass"); }
    QList<RemotableMember> parametersClass::members() const { return {ZUB_PARAMETERS_CLASS(REMOTABLE_ENTRY)}; }

    parametersClassListaDocCuData::~parametersClassListaDocCuData() { ZUB_PARAMETERS_CLASS_LISTA_DOC_CU_DATA(REMOTABLE_RELEASE) }
    QString parametersClassListaDocCuData::className() const { return QStringLiteral("parametersClassListaDocCuData"); }
    QList<RemotableMember> parametersClassListaDocCuData::members() const
    {
        return {ZUB_PARAMETERS_CLASS_LISTA_DOC_CU_DATA(REMOTABLE_ENTRY)};
    }

    paramDataList::~paramDataList() { ZUB_PARAM_DATA_LIST(REMOTABLE_RELEASE) }
    QString paramDataList::className() const { return QStringLiteral("paramDataList"); }
    QList<RemotableMember> paramDataList::members() const { return {ZUB_PARAM_DATA_LIST(REMOTABLE_ENTRY)}; }

    // Exception2 and Exception share one member table; the registration below gives both the XML
    // type name Exception.
    QString Exception2::className() const { return QStringLiteral("Exception2"); }
    QList<RemotableMember> Exception2::members() const { return {ZUB_EXCEPTION(REMOTABLE_ENTRY)}; }

    QString Exception::className() const { return QStringLiteral("Exception"); }
    QList<RemotableMember> Exception::members() const { return {ZUB_EXCEPTION(REMOTABLE_ENTRY)}; }

    void registerContract()
    {
        InvokeRegistry &invokables = InvokeRegistry::instance();
        // The interface is registered in the shared namespace under a fixed GUID, with UTF-8 as
        // its encoding.
        invokables.registerInterface(interfaceName, QUuid(QStringLiteral("{E1E647A0-804B-3C4B-EBFA-2963E28D9E0D}")),
                                     nameSpace, QStringLiteral("UTF-8"));
        // An empty string is registered as the interface's default SOAP action.
        invokables.registerDefaultSoapAction(interfaceName, QString());
        invokables.registerInvokeOptions(interfaceName, InvokeOption::DocumentStyle);
        for (const Operation &operation : operations()) {
            // Only the name version marks the one non-print operation, so any other operation in
            // the table gets a nillable method and result.
            const bool isPrint = (operation.name != QLatin1String("version"));
            const XmlFlags nillable = isPrint ? XmlFlags(XmlFlag::Nillable) : XmlFlags();
            // The return element is optional and unqualified for every operation, and also
            // nillable for the print operations.
            invokables.registerMethodInfo(interfaceName, operation.name, QString(), returnName,
                                          XmlFlag::Optional | XmlFlag::Unqualified | nillable);
            // Parameters are registered in table order, each unqualified and never nillable.
            for (const OperationParam &param : operation.params)
                invokables.registerParamInfo(interfaceName, operation.name, param.name, param.typeName, XmlFlag::Unqualified);
            // The result carries the operation's XML type with the same nillable choice as the
            // method.
            invokables.registerResultInfo(interfaceName, operation.name, operation.resultType,
                                          XmlFlag::Unqualified | nillable);
        }

        RemotableTypeRegistry &types = RemotableTypeRegistry::instance();
        types.registerClass(QStringLiteral("parametersClass"), nameSpace);
        types.registerClass(QStringLiteral("accessClass"), nameSpace);
        types.registerClass(QStringLiteral("parametersClassListaDocCuData"), nameSpace);
        types.registerClass(QStringLiteral("paramDataList"), nameSpace);
        const QString exception = QStringLiteral("Exception");
        const QString message = QStringLiteral("message");
        // Exception2 is written in XML under the type name Exception, the same name the fault is
        // registered with.
        types.registerClass(QStringLiteral("Exception2"), nameSpace, exception);
        // For both classes the C++ member message_ maps to the XML element message.
        types.registerExternalMemberName(QStringLiteral("Exception2"), QStringLiteral("message_"), message);
        types.registerFaultClass(exception, nameSpace, exception);
        types.registerExternalMemberName(exception, QStringLiteral("message_"), message);
    }
}
