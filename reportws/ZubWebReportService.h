#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Remotable.h"

// Client side of the company's report SOAP service: its interface and data classes, described in
// the SOAP registries at start-up. Nothing in the program calls the service; the registered
// contract is what a SOAP client would be built on.
namespace ZubWebReportService
{
    // Target namespace of the report service, shared by the interface and every class.
    inline const QString nameSpace = QStringLiteral("urn:zub:ZubWebReport");

    // Each class is its table of members, member(type, name, Name), in order; Remotable.h
    // turns a table into the accessors, the fields, the serialiser's member list and the
    // release of the date-and-time members.

#define ZUB_ACCESS_CLASS(member) \
    member(QString, dataBase, DataBase) \
    member(QString, fileType, FileType) \
    member(QString, password, Password) \
    member(QString, reportName, ReportName) \
    member(QString, user, User)

    class accessClass : public Remotable
    {
        REMOTABLE_MEMBERS(ZUB_ACCESS_CLASS)
    };

#define ZUB_PARAMETERS_CLASS(member) \
    member(RemotableDateTime, dataDoc, DataDoc) \
    member(bool, marcheazaListare, MarcheazaListare) \
    member(QString, nrDoc, NrDoc) \
    member(QString, tipDoc, TipDoc)

    // Date-and-time members own the object assigned to them and release it with the holder.
    class parametersClass : public Remotable
    {
    public:
        ~parametersClass() override;

        REMOTABLE_MEMBERS(ZUB_PARAMETERS_CLASS)
    };

#define ZUB_PARAMETERS_CLASS_LISTA_DOC_CU_DATA(member) \
    member(RemotableDateTime, dataList, DataList) \
    member(QString, numeLista, NumeLista) \
    member(QString, partener, Partener)

    class parametersClassListaDocCuData : public Remotable
    {
    public:
        ~parametersClassListaDocCuData() override;

        REMOTABLE_MEMBERS(ZUB_PARAMETERS_CLASS_LISTA_DOC_CU_DATA)
    };

#define ZUB_PARAM_DATA_LIST(member) \
    member(double, cursRaportare, CursRaportare) \
    member(RemotableDateTime, dataIncep, DataIncep) \
    member(RemotableDateTime, dataIncepBal, DataIncepBal) \
    member(RemotableDateTime, dataIncepFin, DataIncepFin) \
    member(RemotableDateTime, dataSf, DataSf) \
    member(RemotableDateTime, dataSfBal, DataSfBal) \
    member(RemotableDateTime, dataSfFin, DataSfFin) \
    member(QString, monedaRaportare, MonedaRaportare) \
    member(QString, titluRaport, TitluRaport) \
    member(QString, whereClause, WhereClause)

    class paramDataList : public Remotable
    {
    public:
        ~paramDataList() override;

        REMOTABLE_MEMBERS(ZUB_PARAM_DATA_LIST)
    };

#define ZUB_EXCEPTION(member) member(QString, message_, Message_)

    // Written in XML as the type "Exception"; no operation takes it.
    class Exception2 : public Remotable
    {
        REMOTABLE_MEMBERS(ZUB_EXCEPTION)
    };

    // The fault the service reports, raised as an error carrying the fault's text.
    class Exception : public RemotableException
    {
    public:
        using RemotableException::RemotableException;

        REMOTABLE_MEMBERS(ZUB_EXCEPTION)
    };

    class ZubWebReport : public Invokable
    {
    public:
        virtual QByteArray printConfInstPlata(accessClass *accessPoint, parametersClassListaDocCuData *paramsCall) = 0;
        virtual QByteArray printDoc(accessClass *accessPoint, parametersClass *paramsCall) = 0;
        virtual QByteArray printDocFaraTip(accessClass *accessPoint, ZubWebReportService::parametersClass *parametersClass) = 0;
        virtual QByteArray printFoaieParcurs(accessClass *accessPoint, ZubWebReportService::parametersClass *parametersClass) = 0;
        virtual QByteArray printRaportUnParam(accessClass *accessPoint, ZubWebReportService::parametersClass *parametersClass) = 0;
        virtual QByteArray printRaportDoiParam(accessClass *accessPoint, const QString &pTitluRaport, const QString &pWhere) = 0;
        virtual QByteArray printRaportDataList(accessClass *accessPoint, ZubWebReportService::paramDataList *paramDataList) = 0;
        virtual QByteArray printRaportDataListOLD(accessClass *accessPoint, ZubWebReportService::paramDataList *paramDataList) = 0;
        virtual QByteArray printSalRaportFaraParam(accessClass *accessPoint) = 0;
        virtual QString version() = 0;
    };

    // Describes the interface, its operations and the classes in the SOAP registries.
    void registerContract();
}
