/*
 * Builds a lookup form listing the company's bank accounts, less those forbidden to the logged-in
 * user. The constructor names the form, sets its size and titles, and sets up the query on the
 * conZub connection with its SQL, field order, required fields and grid columns. FormShow binds
 * the user and opens or refreshes the query.
 */
#include "shipment/u_wEuBanca.h"

#include "login/u_dmCon.h"

// Starts null; nothing in this file assigns it.
TwEuBanca *wEuBanca = nullptr;

// The lookup base gets the form name, a size of 755 by 481, a caption and a filter caption.
TwEuBanca::TwEuBanca(QWidget *parent)
    : LookupForm(QStringLiteral("wEuBanca"), 755, 481, QStringLiteral("Banci"), QStringLiteral("Filtru - Banci"), parent)
{
    dsEuBanca.setObjectName(QStringLiteral("dsEuBanca"));
    dsEuBanca.setConnection(&dmCon->conZub);
    // A (banca, cont_banca) pair is hidden when the forbidden table lists it for the emitent bound
    // to :puser. The rows are ordered by bank.
    dsEuBanca.setSql(QStringLiteral(
        "select * from eu_banca where (banca, cont_banca) not in (select banca, cont_banca from "
        "emitent_eu_banca_interzis where emitent =:puser) order by banca;"));
    // This fixes the order of the query's fields.
    dsEuBanca.setFieldOrder({"banca", "cont_banca", "moneda", "da_nu_implicit", "da_nu_implicit_pos", "conts", "conta",
                             "jurnal", "eu_punct_lucru", "tip_cont_banca", "nr_zile_medie_an_default",
                             "zile_decalaj_dobinda_finala", "discontinued", "partener_dividende"});
    // These six fields are marked required on the query.
    for (const char *name : {"banca", "cont_banca", "moneda", "da_nu_implicit", "da_nu_implicit_pos", "discontinued"})
        dsEuBanca.setFieldRequired(QString::fromLatin1(name), true);
    bindGrid(&dsEuBanca, {GridColumn(QStringLiteral("banca"), QString(), 250),
                          GridColumn(QStringLiteral("cont_banca"), QString(), 200),
                          GridColumn(QStringLiteral("moneda"), QString(), 80),
                          GridColumn(QStringLiteral("eu_punct_lucru"), QString(), 100),
                          GridColumn(QStringLiteral("conts"), QString(), 80),
                          GridColumn(QStringLiteral("conta"), QString(), 80),
                          GridColumn(QStringLiteral("jurnal"), QString(), 80),
                          GridColumn(QStringLiteral("da_nu_implicit"), QString(), 80),
                          GridColumn(QStringLiteral("da_nu_implicit_pos"), QString(), 90),
                          GridColumn(QStringLiteral("nr_zile_medie_an_default"), QString(), 150),
                          GridColumn(QStringLiteral("zile_decalaj_dobinda_finala"), QString(), 150),
                          GridColumn(QStringLiteral("tip_cont_banca"), QString(), 100),
                          GridColumn(QStringLiteral("partener_dividende"), QString(), 100),
                          GridColumn(QStringLiteral("discontinued"), QString(), 80)});
}

// The user parameter is set before opening, so each showing reads the list for the current
// dmCon->glUser.
void TwEuBanca::FormShow()
{
    // Only the accounts that the logged-in operator may use.
    dsEuBanca.setParam(QStringLiteral("puser"), dmCon->glUser);
    dsEuBanca.openOrRefresh();
}
