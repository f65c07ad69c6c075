#include "awb/u_fmxProcAWB.h"

#include "awb/u_dmAWB.h"
#include "login/u_dmCon.h"
#include "platform/core/AppError.h"

TfmxProcAWB *fmxProcAWB = nullptr;

TfmxProcAWB::TfmxProcAWB(QWidget *parent)
    : Form(parent)
    , RESTRequest1(&RESTClient1, &RESTResponse1)
{
    setObjectName(QStringLiteral("fmxProcAWB"));
    setWindowTitle(QStringLiteral("fmxProcAWB"));
    PgConnection *conZub = &dmCon->conZub;

    dsFirmaServiciiWeb.setObjectName(QStringLiteral("dsFirmaServiciiWeb"));
    dsFirmaServiciiWeb.setConnection(conZub);
    dsFirmaServiciiWeb.setSql(QStringLiteral("select * from firma_servicii_web where firma = :pFirma limit 1;"));
    for (const char *name : {"firma", "client_id", "user_name"})
        dsFirmaServiciiWeb.setFieldRequired(QString::fromLatin1(name), true);

    dsAwbColeteAgg.setObjectName(QStringLiteral("dsAwbColeteAgg"));
    dsAwbColeteAgg.setConnection(conZub);
    dsAwbColeteAgg.setSql(QStringLiteral("select string_agg(nr_colet, '|') as agg_colete from awb_colete where awb = :pAwb"));
    dsAwbColeteAgg.setFieldReadOnly(QStringLiteral("agg_colete"), true);
}

void TfmxProcAWB::prepareRest(const QString &baseUrl, const QString &resource, RestMethod method)
{
    RESTClient1.setBaseUrl(baseUrl);
    RESTRequest1.setResource(resource);
    RESTRequest1.setMethod(method);
    RESTRequest1.clearParams();
}

void TfmxProcAWB::removeFromRegister(const QString &awb, const QString &courier)
{
    try {
        dmAWB->o_awb_sterge.setParam(QStringLiteral("pAwb"), awb);
        dmAWB->o_awb_sterge.execute();
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("AWB %1 a fost anulat la %2, dar a ramas in registru: %3").arg(awb, courier, e.message()));
    }
}

void TfmxProcAWB::writeStatus(const QString &status, const QVariant &statusDate, const QString &awb, const QString &courier)
{
    dmAWB->PgSQLScrieStatusAwb.setParam(QStringLiteral("pStatus"), status);
    dmAWB->PgSQLScrieStatusAwb.setParam(QStringLiteral("pDataStatus"), statusDate);
    dmAWB->PgSQLScrieStatusAwb.setParam(QStringLiteral("pAwb"), awb);
    dmAWB->PgSQLScrieStatusAwb.setParam(QStringLiteral("pFirmaCurier"), courier);
    dmAWB->PgSQLScrieStatusAwb.execute();
}
