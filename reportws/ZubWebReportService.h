#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/XsDateTime.h"

// Client side of the company's report SOAP service: its interface and data classes, described in
// the SOAP registries at start-up. Nothing in the program calls the service; the registered
// contract is what a SOAP client would be built on.
namespace ZubWebReportService
{
    // Target namespace of the report service, shared by the interface and every class.
    inline const QString nameSpace = QStringLiteral("urn:zub:ZubWebReport");

    class accessClass : public Remotable
    {
    public:
        QString className() const override;
        QList<RemotableMember> members() const override;

        QString dataBase() const { return FdataBase; }
        void setDataBase(const QString &value);
        bool dataBase_Specified() const { return FdataBase_Specified; }
        QString fileType() const { return FfileType; }
        void setFileType(const QString &value);
        bool fileType_Specified() const { return FfileType_Specified; }
        QString password() const { return Fpassword; }
        void setPassword(const QString &value);
        bool password_Specified() const { return Fpassword_Specified; }
        QString reportName() const { return FreportName; }
        void setReportName(const QString &value);
        bool reportName_Specified() const { return FreportName_Specified; }
        QString user() const { return Fuser; }
        void setUser(const QString &value);
        bool user_Specified() const { return Fuser_Specified; }

    private:
        QString FdataBase;
        bool FdataBase_Specified = false;
        QString FfileType;
        bool FfileType_Specified = false;
        QString Fpassword;
        bool Fpassword_Specified = false;
        QString FreportName;
        bool FreportName_Specified = false;
        QString Fuser;
        bool Fuser_Specified = false;
    };

    // Date-and-time members own the object assigned to them and release it with the holder.
    class parametersClass : public Remotable
    {
    public:
        ~parametersClass() override;
        QString className() const override;
        QList<RemotableMember> members() const override;

        XsDateTime *dataDoc() const { return FdataDoc.get(); }
        void setDataDoc(std::unique_ptr<XsDateTime> value);
        bool dataDoc_Specified() const { return FdataDoc_Specified; }
        bool marcheazaListare() const { return FmarcheazaListare; }
        void setMarcheazaListare(bool value);
        bool marcheazaListare_Specified() const { return FmarcheazaListare_Specified; }
        QString nrDoc() const { return FnrDoc; }
        void setNrDoc(const QString &value);
        bool nrDoc_Specified() const { return FnrDoc_Specified; }
        QString tipDoc() const { return FtipDoc; }
        void setTipDoc(const QString &value);
        bool tipDoc_Specified() const { return FtipDoc_Specified; }

    private:
        std::unique_ptr<XsDateTime> FdataDoc;
        bool FdataDoc_Specified = false;
        bool FmarcheazaListare = false;
        bool FmarcheazaListare_Specified = false;
        QString FnrDoc;
        bool FnrDoc_Specified = false;
        QString FtipDoc;
        bool FtipDoc_Specified = false;
    };

    class parametersClassListaDocCuData : public Remotable
    {
    public:
        ~parametersClassListaDocCuData() override;
        QString className() const override;
        QList<RemotableMember> members() const override;

        XsDateTime *dataList() const { return FdataList.get(); }
        void setDataList(std::unique_ptr<XsDateTime> value);
        bool dataList_Specified() const { return FdataList_Specified; }
        QString numeLista() const { return FnumeLista; }
        void setNumeLista(const QString &value);
        bool numeLista_Specified() const { return FnumeLista_Specified; }
        QString partener() const { return Fpartener; }
        void setPartener(const QString &value);
        bool partener_Specified() const { return Fpartener_Specified; }

    private:
        std::unique_ptr<XsDateTime> FdataList;
        bool FdataList_Specified = false;
        QString FnumeLista;
        bool FnumeLista_Specified = false;
        QString Fpartener;
        bool Fpartener_Specified = false;
    };

    class paramDataList : public Remotable
    {
    public:
        ~paramDataList() override;
        QString className() const override;
        QList<RemotableMember> members() const override;

        double cursRaportare() const { return FcursRaportare; }
        void setCursRaportare(double value);
        bool cursRaportare_Specified() const { return FcursRaportare_Specified; }
        XsDateTime *dataIncep() const { return FdataIncep.get(); }
        void setDataIncep(std::unique_ptr<XsDateTime> value);
        bool dataIncep_Specified() const { return FdataIncep_Specified; }
        XsDateTime *dataIncepBal() const { return FdataIncepBal.get(); }
        void setDataIncepBal(std::unique_ptr<XsDateTime> value);
        bool dataIncepBal_Specified() const { return FdataIncepBal_Specified; }
        XsDateTime *dataIncepFin() const { return FdataIncepFin.get(); }
        void setDataIncepFin(std::unique_ptr<XsDateTime> value);
        bool dataIncepFin_Specified() const { return FdataIncepFin_Specified; }
        XsDateTime *dataSf() const { return FdataSf.get(); }
        void setDataSf(std::unique_ptr<XsDateTime> value);
        bool dataSf_Specified() const { return FdataSf_Specified; }
        XsDateTime *dataSfBal() const { return FdataSfBal.get(); }
        void setDataSfBal(std::unique_ptr<XsDateTime> value);
        bool dataSfBal_Specified() const { return FdataSfBal_Specified; }
        XsDateTime *dataSfFin() const { return FdataSfFin.get(); }
        void setDataSfFin(std::unique_ptr<XsDateTime> value);
        bool dataSfFin_Specified() const { return FdataSfFin_Specified; }
        QString monedaRaportare() const { return FmonedaRaportare; }
        void setMonedaRaportare(const QString &value);
        bool monedaRaportare_Specified() const { return FmonedaRaportare_Specified; }
        QString titluRaport() const { return FtitluRaport; }
        void setTitluRaport(const QString &value);
        bool titluRaport_Specified() const { return FtitluRaport_Specified; }
        QString whereClause() const { return FwhereClause; }
        void setWhereClause(const QString &value);
        bool whereClause_Specified() const { return FwhereClause_Specified; }

    private:
        double FcursRaportare = 0;
        bool FcursRaportare_Specified = false;
        std::unique_ptr<XsDateTime> FdataIncep;
        bool FdataIncep_Specified = false;
        std::unique_ptr<XsDateTime> FdataIncepBal;
        bool FdataIncepBal_Specified = false;
        std::unique_ptr<XsDateTime> FdataIncepFin;
        bool FdataIncepFin_Specified = false;
        std::unique_ptr<XsDateTime> FdataSf;
        bool FdataSf_Specified = false;
        std::unique_ptr<XsDateTime> FdataSfBal;
        bool FdataSfBal_Specified = false;
        std::unique_ptr<XsDateTime> FdataSfFin;
        bool FdataSfFin_Specified = false;
        QString FmonedaRaportare;
        bool FmonedaRaportare_Specified = false;
        QString FtitluRaport;
        bool FtitluRaport_Specified = false;
        QString FwhereClause;
        bool FwhereClause_Specified = false;
    };

    // Written in XML as the type "Exception"; no operation takes it.
    class Exception2 : public Remotable
    {
    public:
        QString className() const override;
        QList<RemotableMember> members() const override;

        QString message_() const { return Fmessage_; }
        void setMessage_(const QString &value);
        bool message__Specified() const { return Fmessage__Specified; }

    private:
        QString Fmessage_;
        bool Fmessage__Specified = false;
    };

    // The fault the service reports, raised as an error carrying the fault's text.
    class Exception : public RemotableException
    {
    public:
        using RemotableException::RemotableException;
        QString className() const override;
        QList<RemotableMember> members() const override;

        QString message_() const { return Fmessage_; }
        void setMessage_(const QString &value);
        bool message__Specified() const { return Fmessage__Specified; }

    private:
        QString Fmessage_;
        bool Fmessage__Specified = false;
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
