/*
 * Sets up the shared data module: the three connections configured from the deployment settings,
 * the login queries with their SQL and required fields, and the login fields. The constructor
 * defines the queries and tries the settings once. A failure there is swallowed, so
 * requireDesignTimeSettings, which the login window calls before connecting, raises it again.
 * m_designTimeSettings makes the settings apply only once.
 */
#include "login/u_dmCon.h"

#include "platform/core/AppError.h"
#include "platform/core/DeploymentSettings.h"

// The login window dereferences it without a check, so it must be set before any login.
TdmCon *dmCon = nullptr;

namespace
{
    void configure(PgConnection &connection, const ConnectionSettings &settings)
    {
        // all read before any is set: a refused entry leaves the connection as it was
        const QString server = settings.server.value();
        const int port = settings.port.value();
        const QString database = settings.database.value();
        const QString user = settings.user.value();
        const QString password = settings.password.value();
        connection.setServer(server);
        connection.setPort(port);
        connection.setDatabase(database);
        connection.setUserName(user);
        connection.setPassword(password);
    }

    // Names the query, binds it to a connection and sets its SQL; nothing is opened here.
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
    try {
        requireDesignTimeSettings();
    } catch (const AppError &) {
        // Start-up touches no database: the login, the connections' first use, raises it again.
    }

    defineQuery(dsEmitent, "dsEmitent", &conZub,
                QStringLiteral("select * from emitent where emitent = :pEmitent and operator_parola = :pP"));
    defineQuery(dsAplicatieMob, "dsAplicatieMob", &conZub,
                QStringLiteral("select * from aplicatie_mob where lower(aplicatie_mob) = lower(:pAplicatieMob) and activ;"));
    defineQuery(dsAplicatieMobEmitent, "dsAplicatieMobEmitent", &conZub,
                QStringLiteral("select * from aplicatie_mob_emitent where lower(aplicatie_mob) = lower(:pAplicatieMob) and emitent = :pEmitent;"));
    defineQuery(dsEu, "dsEu", &conZub, QStringLiteral("select * from eu;"));
    defineQuery(dsSuperLoginLogApl, "dsSuperLoginLogApl", &conZub,
                QStringLiteral("select utiliz, aplic, actiune from super_login_log_apl;"));
    // The three dsEmitent fields marked required are among those runLogin copies into the login
    // fields.
    for (const char *name : {"eu_punct_lucru", "da_nu_modif_data_listare", "da_nu_fact_pe_calc"})
        dsEmitent.setFieldRequired(QString::fromLatin1(name), true);
    for (const char *name : {"aplicatie_mob", "emitent"})
        dsAplicatieMobEmitent.setFieldRequired(QString::fromLatin1(name), true);

    DataModuleCreate();
}

void TdmCon::requireDesignTimeSettings()
{
    // The flag is set only after all three connections are configured, so a failure leaves it
    // false and the next call tries again. Once set, later calls do nothing, so conZub is not
    // reset after runLogin has repointed it at the company's server.
    if (m_designTimeSettings)
        return;
    const DeploymentSettings &settings = DeploymentSettings::current();
    configure(conZub, settings.conZub);
    configure(conZubMob, settings.conZubMob);
    configure(conZubGen, settings.conZubGen);
    m_designTimeSettings = true;
}

void TdmCon::DataModuleCreate()
{
    glUser = QStringLiteral("B2B");
    glUserPass = QStringLiteral("k7q905");
}
