#include "reportws/ZubWebReportService.h"

#include <QUuid>

#include "platform/soap/RemotableTypeRegistry.h"

namespace ZubWebReportService
{
    namespace
    {
        const QString interfaceName = QStringLiteral("ZubWebReport");
        const QString returnName = QStringLiteral("return");

        QVariant dateTimeValue(const std::unique_ptr<XsDateTime> &value)
        {
            return value ? QVariant(value->asDateTime()) : QVariant();
        }

        struct OperationParam
        {
            QString name;
            QString typeName;
        };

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
            const QString bytes = QStringLiteral("base64Binary");
            const OperationParam accessPoint {QStringLiteral("accessPoint"), QStringLiteral("accessClass")};
            const OperationParam parameters {QStringLiteral("parametersClass"), QStringLiteral("parametersClass")};
            const OperationParam dataList {QStringLiteral("paramDataList"), QStringLiteral("paramDataList")};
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

    QString accessClass::className() const
    {
        return QStringLiteral("accessClass");
    }

    QList<RemotableMember> accessClass::members() const
    {
        return {
            {QStringLiteral("dataBase"), FdataBase_Specified, FdataBase},
            {QStringLiteral("fileType"), FfileType_Specified, FfileType},
            {QStringLiteral("password"), Fpassword_Specified, Fpassword},
            {QStringLiteral("reportName"), FreportName_Specified, FreportName},
            {QStringLiteral("user"), Fuser_Specified, Fuser},
        };
    }

    void accessClass::setDataBase(const QString &value) { assignMember(FdataBase, FdataBase_Specified, value); }
    void accessClass::setFileType(const QString &value) { assignMember(FfileType, FfileType_Specified, value); }
    void accessClass::setPassword(const QString &value) { assignMember(Fpassword, Fpassword_Specified, value); }
    void accessClass::setReportName(const QString &value) { assignMember(FreportName, FreportName_Specified, value); }
    void accessClass::setUser(const QString &value) { assignMember(Fuser, Fuser_Specified, value); }

    parametersClass::~parametersClass()
    {
        FdataDoc.reset();
    }

    QString parametersClass::className() const
    {
        return QStringLiteral("parametersClass");
    }

    QList<RemotableMember> parametersClass::members() const
    {
        return {
            {QStringLiteral("dataDoc"), FdataDoc_Specified, dateTimeValue(FdataDoc)},
            {QStringLiteral("marcheazaListare"), FmarcheazaListare_Specified, FmarcheazaListare},
            {QStringLiteral("nrDoc"), FnrDoc_Specified, FnrDoc},
            {QStringLiteral("tipDoc"), FtipDoc_Specified, FtipDoc},
        };
    }

    void parametersClass::setDataDoc(std::unique_ptr<XsDateTime> value) { assignMember(FdataDoc, FdataDoc_Specified, std::move(value)); }
    void parametersClass::setMarcheazaListare(bool value) { assignMember(FmarcheazaListare, FmarcheazaListare_Specified, value); }
    void parametersClass::setNrDoc(const QString &value) { assignMember(FnrDoc, FnrDoc_Specified, value); }
    void parametersClass::setTipDoc(const QString &value) { assignMember(FtipDoc, FtipDoc_Specified, value); }

    parametersClassListaDocCuData::~parametersClassListaDocCuData()
    {
        FdataList.reset();
    }

    QString parametersClassListaDocCuData::className() const
    {
        return QStringLiteral("parametersClassListaDocCuData");
    }

    QList<RemotableMember> parametersClassListaDocCuData::members() const
    {
        return {
            {QStringLiteral("dataList"), FdataList_Specified, dateTimeValue(FdataList)},
            {QStringLiteral("numeLista"), FnumeLista_Specified, FnumeLista},
            {QStringLiteral("partener"), Fpartener_Specified, Fpartener},
        };
    }

    void parametersClassListaDocCuData::setDataList(std::unique_ptr<XsDateTime> value) { assignMember(FdataList, FdataList_Specified, std::move(value)); }
    void parametersClassListaDocCuData::setNumeLista(const QString &value) { assignMember(FnumeLista, FnumeLista_Specified, value); }
    void parametersClassListaDocCuData::setPartener(const QString &value) { assignMember(Fpartener, Fpartener_Specified, value); }

    // Released in member order; reset() clears each member before deleting its object.
    paramDataList::~paramDataList()
    {
        FdataIncep.reset();
        FdataIncepBal.reset();
        FdataIncepFin.reset();
        FdataSf.reset();
        FdataSfBal.reset();
        FdataSfFin.reset();
    }

    QString paramDataList::className() const
    {
        return QStringLiteral("paramDataList");
    }

    QList<RemotableMember> paramDataList::members() const
    {
        return {
            {QStringLiteral("cursRaportare"), FcursRaportare_Specified, FcursRaportare},
            {QStringLiteral("dataIncep"), FdataIncep_Specified, dateTimeValue(FdataIncep)},
            {QStringLiteral("dataIncepBal"), FdataIncepBal_Specified, dateTimeValue(FdataIncepBal)},
            {QStringLiteral("dataIncepFin"), FdataIncepFin_Specified, dateTimeValue(FdataIncepFin)},
            {QStringLiteral("dataSf"), FdataSf_Specified, dateTimeValue(FdataSf)},
            {QStringLiteral("dataSfBal"), FdataSfBal_Specified, dateTimeValue(FdataSfBal)},
            {QStringLiteral("dataSfFin"), FdataSfFin_Specified, dateTimeValue(FdataSfFin)},
            {QStringLiteral("monedaRaportare"), FmonedaRaportare_Specified, FmonedaRaportare},
            {QStringLiteral("titluRaport"), FtitluRaport_Specified, FtitluRaport},
            {QStringLiteral("whereClause"), FwhereClause_Specified, FwhereClause},
        };
    }

    void paramDataList::setCursRaportare(double value) { assignMember(FcursRaportare, FcursRaportare_Specified, value); }
    void paramDataList::setDataIncep(std::unique_ptr<XsDateTime> value) { assignMember(FdataIncep, FdataIncep_Specified, std::move(value)); }
    void paramDataList::setDataIncepBal(std::unique_ptr<XsDateTime> value) { assignMember(FdataIncepBal, FdataIncepBal_Specified, std::move(value)); }
    void paramDataList::setDataIncepFin(std::unique_ptr<XsDateTime> value) { assignMember(FdataIncepFin, FdataIncepFin_Specified, std::move(value)); }
    void paramDataList::setDataSf(std::unique_ptr<XsDateTime> value) { assignMember(FdataSf, FdataSf_Specified, std::move(value)); }
    void paramDataList::setDataSfBal(std::unique_ptr<XsDateTime> value) { assignMember(FdataSfBal, FdataSfBal_Specified, std::move(value)); }
    void paramDataList::setDataSfFin(std::unique_ptr<XsDateTime> value) { assignMember(FdataSfFin, FdataSfFin_Specified, std::move(value)); }
    void paramDataList::setMonedaRaportare(const QString &value) { assignMember(FmonedaRaportare, FmonedaRaportare_Specified, value); }
    void paramDataList::setTitluRaport(const QString &value) { assignMember(FtitluRaport, FtitluRaport_Specified, value); }
    void paramDataList::setWhereClause(const QString &value) { assignMember(FwhereClause, FwhereClause_Specified, value); }

    QString Exception2::className() const
    {
        return QStringLiteral("Exception2");
    }

    QList<RemotableMember> Exception2::members() const
    {
        return {{QStringLiteral("message_"), Fmessage__Specified, Fmessage_}};
    }

    void Exception2::setMessage_(const QString &value) { assignMember(Fmessage_, Fmessage__Specified, value); }

    QString Exception::className() const
    {
        return QStringLiteral("Exception");
    }

    QList<RemotableMember> Exception::members() const
    {
        return {{QStringLiteral("message_"), Fmessage__Specified, Fmessage_}};
    }

    void Exception::setMessage_(const QString &value) { assignMember(Fmessage_, Fmessage__Specified, value); }

    void registerContract()
    {
        InvokeRegistry &invokables = InvokeRegistry::instance();
        invokables.registerInterface(interfaceName, QUuid(QStringLiteral("{E1E647A0-804B-3C4B-EBFA-2963E28D9E0D}")),
                                     nameSpace, QStringLiteral("UTF-8"));
        invokables.registerDefaultSoapAction(interfaceName, QString());
        invokables.registerInvokeOptions(interfaceName, InvokeOption::DocumentStyle);
        for (const Operation &operation : operations()) {
            const bool isPrint = (operation.name != QLatin1String("version"));
            const XmlFlags nillable = isPrint ? XmlFlags(XmlFlag::Nillable) : XmlFlags();
            invokables.registerMethodInfo(interfaceName, operation.name, QString(), returnName,
                                          XmlFlag::Optional | XmlFlag::Unqualified | nillable);
            for (const OperationParam &param : operation.params)
                invokables.registerParamInfo(interfaceName, operation.name, param.name, param.typeName, XmlFlag::Unqualified);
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
        types.registerClass(QStringLiteral("Exception2"), nameSpace, exception);
        types.registerExternalMemberName(QStringLiteral("Exception2"), QStringLiteral("message_"), message);
        types.registerFaultClass(exception, nameSpace, exception);
        types.registerExternalMemberName(exception, QStringLiteral("message_"), message);
    }
}
