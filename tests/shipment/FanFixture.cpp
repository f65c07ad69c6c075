/*
 * Builds the FanCourier windows and their data modules on top of the procurement fixture, seeds
 * the lookup tables they read, and presets the FanCourier form's parameters for one document.
 * seedLookups writes the company database through db.sql and the locality list through db.genSql.
 * handOverDocument and shot are static and reach the window only through the global instance, so
 * they need the constructor to have run first. Screenshots are optional and are skipped silently
 * when no folder is configured.
 */
#include "tests/shipment/FanFixture.h"

#include <QDir>
#include <QWidget>

#include "app/ApplicationInstances.h"
#include "common/u_mFilterDs.h"
#include "platform/ui/LateLinks.h"
#include "shipment/u_wAwbFanCourierTrimite.h"
#include "shipment/u_wAwbTrimite.h"
#include "shipment/u_wEuBanca.h"
#include "shipment/u_wLocalitateJudetTara.h"
#include "shipment/u_wLocalitatiFan.h"
#include "shipment/u_wObservatii.h"
#include "shipment/u_wTipPlata.h"

FanFixture::FanFixture()
{
    // In the program's creation order (the data modules of the base fixture come first here);
    // the base fixture destroys them all.
    ApplicationInstances::create(wAwbFanCourierTrimite);
    ApplicationInstances::create(wAwbTrimite);
    ApplicationInstances::create(wLocalitateJudetTara);
    ApplicationInstances::create(wEuBanca);
    ApplicationInstances::create(wTipPlata);
    ApplicationInstances::create(wObservatii);
    ApplicationInstances::create(mFilterDs);
    ApplicationInstances::create(wLocalitatiFan);
    // Called only once every instance above exists.
    LateLinks::linkAll();
}

void FanFixture::seedLookups()
{
    // CASCADE also empties any table that references these. Operators are deleted by name rather
    // than truncated, so other emitent rows survive. BRD is the only default account, ING belongs
    // to 'Depozit', Oradea's county is spelled in capitals unlike the judet row, and Turda has no
    // postal code.
    db.sql(QStringLiteral(
        "TRUNCATE fc_tip_serviciu, fc_tip_plata, fc_observatii, eu_banca, emitent_eu_banca_interzis, "
        "localitate_judet_tara, judet CASCADE;"
        "DELETE FROM emitent WHERE emitent IN ('ana', 'dan');"
        "INSERT INTO fc_tip_serviciu (tip_serviciu) VALUES ('Standard'), ('Cont Colector'), ('Red code');"
        "INSERT INTO fc_tip_plata (tip_plata) VALUES ('Expeditor'), ('Destinatar');"
        "INSERT INTO fc_observatii (observatie) VALUES ('Fragil'), ('A se livra dimineata');"
        "INSERT INTO emitent (emitent, operator_parola, eu_punct_lucru) VALUES ('ana', 'x', 'Sediu'), ('dan', 'x', 'Sediu');"
        "INSERT INTO eu_banca (banca, cont_banca, da_nu_implicit, eu_punct_lucru) VALUES "
        "('BCR', 'RO49RNCB0000000000000001', false, 'Sediu'), "
        "('BRD', 'RO49BRDE0000000000000002', true, 'Sediu'), "
        "('ING', 'RO49INGB0000000000000003', false, 'Depozit');"
        "INSERT INTO emitent_eu_banca_interzis (emitent, banca, cont_banca) VALUES ('ana', 'ING', 'RO49INGB0000000000000003');"
        "INSERT INTO judet (judet, cod_judet) VALUES ('Cluj', 'CJ'), ('Bihor', 'BH');"
        "INSERT INTO localitate_judet_tara (localitate, judet, cod_iso_tara, cod_postal_localitate) VALUES "
        "('Oradea', 'BIHOR', 'RO', '410001'), ('Cluj-Napoca', 'Cluj', 'RO', '400001'), ('Turda', 'Cluj', 'RO', NULL);"));
    // This list also holds Bucuresti and Buzau, which localitate_judet_tara lacks.
    db.genSql(QStringLiteral(
        "TRUNCATE localitate_fan;"
        "INSERT INTO localitate_fan (localitate, judet) VALUES ('Turda', 'Cluj'), ('Bucuresti', 'Bucuresti'), "
        "('Cluj-Napoca', 'Cluj'), ('Buzau', 'Buzau'), ('Oradea', 'Bihor');"));
}

// Turning paramMultiDoc off and clearing paramDocumente makes the form take the single key from
// the date, type and number fields.
void FanFixture::handOverDocument(const DocKey &key)
{
    TwAwbFanCourierTrimite *w = wAwbFanCourierTrimite;
    w->paramMultiDoc = false;
    w->paramDocumente.clear();
    w->paramDataDoc = key.date;
    w->paramTipDoc = key.tip;
    w->paramNrDoc = key.nr;
}

// The folder is created with any missing parents. A failed save is ignored here, unlike
// saveScreenshot.
void FanFixture::shot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("WZUBAWB_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
