/*
 * Builds the locality lookup on the main connection: a query that gives each locality a county
 * code, the fields it requires or locks, a per-record filter hook and the grid columns. FormShow
 * then opens the query or refreshes it.
 */
#include "shipment/u_wLocalitateJudetTara.h"

#include "login/u_dmCon.h"

TwLocalitateJudetTara *wLocalitateJudetTara = nullptr;

TwLocalitateJudetTara::TwLocalitateJudetTara(QWidget *parent)
    : LookupForm(QStringLiteral("wLocalitateJudetTara"), 597, 527, QStringLiteral("Localitate - Judet -Tara"),
                 QStringLiteral("Filtru - Localitate Judet Tara"), parent)
{
    dsLocalitateJudetTara.setObjectName(QStringLiteral("dsLocalitateJudetTara"));
    dsLocalitateJudetTara.setConnection(&dmCon->conZub);
    // Distinct on upper(judet) keeps one current county per name, whatever its case. The left join
    // therefore adds at most one cod_judet to each locality and never repeats a locality. A
    // locality with no matching county keeps a null cod_judet.
    dsLocalitateJudetTara.setSql(QStringLiteral(
        "select localitate_judet_tara.*, judet.cod_judet from localitate_judet_tara left join (select distinct on "
        "(upper(judet)) * from judet where not discontinued) as judet on upper(localitate_judet_tara.judet) = "
        "upper(judet.judet) order by localitate;"));
    dsLocalitateJudetTara.setFieldOrder({"localitate", "judet", "cod_iso_tara", "cod_postal_localitate", "cod_judet"});
    for (const char *name : {"localitate", "judet", "cod_iso_tara"})
        dsLocalitateJudetTara.setFieldRequired(QString::fromLatin1(name), true);
    // cod_judet comes from the joined county row, not from localitate_judet_tara, so it stays
    // read-only.
    dsLocalitateJudetTara.setFieldReadOnly(QStringLiteral("cod_judet"), true);
    dsLocalitateJudetTara.setOnFilterRecord(
        [this](PgQuery *dataSet, bool &accept) { dsLocalitateJudetTaraFilterRecord(dataSet, accept); });
    bindGrid(&dsLocalitateJudetTara, {GridColumn(QStringLiteral("localitate"), QString(), 200),
                                      GridColumn(QStringLiteral("judet"), QString(), 150),
                                      GridColumn(QStringLiteral("cod_judet"), QStringLiteral("codJudet"), 60),
                                      GridColumn(QStringLiteral("cod_postal_localitate"),
                                                 QStringLiteral("codPostalLocalitate"), 100),
                                      GridColumn(QStringLiteral("cod_iso_tara"), QStringLiteral("CodTara"), 60)});
}

void TwLocalitateJudetTara::FormShow()
{
    dsLocalitateJudetTara.openOrRefresh();
}

void TwLocalitateJudetTara::dsLocalitateJudetTaraFilterRecord(PgQuery *DataSet, bool &Accept)
{
    // Runs for each record the filter checks. It only switches the dataset to case-insensitive
    // matching and never rejects a record itself.
    DataSet->setFilterCaseInsensitive(true);
    Accept = true;
}
