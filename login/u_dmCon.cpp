#include "login/u_dmCon.h"

#include "platform/core/DeploymentSettings.h"

TdmCon *dmCon = nullptr;

namespace
{
    void configure(PgConnection &connection, const ConnectionSettings &settings)
    {
        connection.setServer(settings.server);
        connection.setPort(settings.port);
        connection.setDatabase(settings.database);
        connection.setUserName(settings.user);
        connection.setPassword(settings.password);
    }

    void defineQuery(PgQuery &query, const char *name, PgConnection *connection, const QString &sql)
    {
        query.setObjectName(QString::fromLatin1(name));
        query.setConnection(connection);
        query.setSql(sql);
    }
}

TdmCon::TdmCon(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dmCon"));
    const DeploymentSettings &settings = DeploymentSettings::current();
    configure(conZub, settings.conZub);
    configure(conZubMob, settings.conZubMob);
    configure(conZubGen, settings.conZubGen);

    defineQuery(dsEmitent, "dsEmitent", &conZub,
                QStringLiteral("select * from emitent where emitent = :pEmitent and operator_parola = :pP"));
    defineQuery(dsAplicatieMob, "dsAplicatieMob", &conZub,
                QStringLiteral("select * from aplicatie_mob where lower(aplicatie_mob) = lower(:pAplicatieMob) and activ;"));
    defineQuery(dsAplicatieMobEmitent, "dsAplicatieMobEmitent", &conZub,
                QStringLiteral("select * from aplicatie_mob_emitent where lower(aplicatie_mob) = lower(:pAplicatieMob) and emitent = :pEmitent;"));
    defineQuery(dsEu, "dsEu", &conZub, QStringLiteral("select * from eu;"));
    defineQuery(dsSuperLoginLogApl, "dsSuperLoginLogApl", &conZub,
                QStringLiteral("select utiliz, aplic, actiune from super_login_log_apl;"));
    for (const char *name : {"eu_punct_lucru", "da_nu_modif_data_listare", "da_nu_fact_pe_calc"})
        dsEmitent.setFieldRequired(QString::fromLatin1(name), true);
    for (const char *name : {"aplicatie_mob", "emitent"})
        dsAplicatieMobEmitent.setFieldRequired(QString::fromLatin1(name), true);

    DataModuleCreate();
}

void TdmCon::DataModuleCreate()
{
    glUser = QStringLiteral("B2B");
    glUserPass = QStringLiteral("k7q905");
}
