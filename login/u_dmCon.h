#pragma once

#include <QObject>
#include <QString>

#include "platform/db/PgConnection.h"
#include "platform/db/PgQuery.h"

// The three database connections, the queries the login runs, and the login fields.
class TdmCon : public QObject
{
    Q_OBJECT

public:
    explicit TdmCon(QObject *parent = nullptr);

    PgConnection conZub;     // the company's own database; repointed at login
    PgConnection conZubMob;  // the central company directory
    PgConnection conZubGen;  // the central nomenclature (locality lists)

    PgQuery dsEmitent;
    PgQuery dsAplicatieMob;
    PgQuery dsAplicatieMobEmitent;
    PgQuery dsEu;
    PgQuery dsSuperLoginLogApl;

    QString glNumeFirma;
    QString glUser;
    QString glUserPass;
    QString glUserRol;
    QString glEuPL;
    QString glEuPOS;
    QString glJasIP;
    QString glJasProtocol;
    QString glDakun_company;
    QString glDakun_userName;
    bool glEuDaNuModifDataListare = false;
    QString glEuMagSursaDefault;
    bool glDaNuEmisCalculator = false;

    void DataModuleCreate();

    // Gives the three connections their design-time settings, unless they have them already.
    // Raises AppError naming the entry when the settings file lacks one or gives it malformed.
    void requireDesignTimeSettings();

private:
    bool m_designTimeSettings = false;
};

extern TdmCon *dmCon;
