/*
 * Configures the AWB data module. The constructor binds every query, command and stored-procedure
 * caller to dmCon's conZub connection and gives it its SQL. Callers later set parameters and open
 * or execute. Two helpers mark fields read-only or required by name. The multi-document list also
 * gets a filter callback, key fields and place-keeping. dmCon must exist before this constructor
 * runs.
 */
#include "awb/u_dmAWB.h"

#include "login/u_dmCon.h"

// Set by ApplicationInstances::create() and reset when the instance is destroyed.
TdmAWB *dmAWB = nullptr;

namespace
{
    // Field names are given as Latin-1 literals and converted one by one.
    void readOnly(PgQuery &query, std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            query.setFieldReadOnly(QString::fromLatin1(name), true);
    }

    void required(PgQuery &query, std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            query.setFieldRequired(QString::fromLatin1(name), true);
    }
}

TdmAWB::TdmAWB(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dmAWB"));
    // One connection object is shared by every statement below.
    PgConnection *conZub = &dmCon->conZub;

    dsAwbPoz.setObjectName(QStringLiteral("dsAwbPoz"));
    dsAwbPoz.setConnection(conZub);
    // Returns the positions of one document, identified by date, type and number, that carry no
    // AWB yet, ordered by scv. greutate_poz uses abs(cant), so a return line still weighs
    // positive. ramburs includes VAT: cant 2, pret 10, proc_tva 19 gives 2*10*1.19 = 23.8.
    // selectat starts true, so every position begins ticked.
    dsAwbPoz.setSql(QStringLiteral(
        "select doc_poz.scv, doc_poz.articol, doc_poz.detaliu_articol, doc_poz.um, doc_poz.cant, doc_poz.pret, "
        "doc_poz.proc_tva, articol.den_scurta, articol.da_nu_stocabil, "
        "abs(doc_poz.cant) * articol.greutate_bruta as greutate_poz, "
        "doc_poz.cant * doc_poz.pret * (1 + doc_poz.proc_tva/100) as ramburs, true as selectat "
        "from doc_poz left outer join articol on doc_poz.articol = articol.articol "
        "where data_doc = :pDataDoc and tip_doc = :pTipDoc and nr_doc = :pNrDoc and awb is null "
        "order by doc_poz.scv;"));
    // The order here, not the select list, gives the field order: greutate_poz and selectat come
    // before ramburs.
    dsAwbPoz.setFieldOrder({"scv", "articol", "detaliu_articol", "um", "cant", "pret", "proc_tva", "den_scurta",
                            "greutate_poz", "selectat", "ramburs", "da_nu_stocabil"});
    // The joined and computed columns cannot be edited. da_nu_stocabil is both read-only and
    // required.
    readOnly(dsAwbPoz, {"den_scurta", "greutate_poz", "ramburs", "da_nu_stocabil"});
    required(dsAwbPoz, {"scv", "articol", "um", "da_nu_stocabil"});

    dsVerifFactGenerata.setObjectName(QStringLiteral("dsVerifFactGenerata"));
    dsVerifFactGenerata.setConnection(conZub);
    // Returns the source documents from which the given document was created. The aliases rename
    // them to data_doc, tip_doc and nr_doc.
    dsVerifFactGenerata.setSql(QStringLiteral(
        "select data_doc_sursa as data_doc, tip_doc_sursa as tip_doc, nr_doc_sursa as nr_doc from doc_creare "
        "where data_doc = :pdata_doc and tip_doc = :ptip_doc and nr_doc = :pnr_doc;"));
    required(dsVerifFactGenerata, {"data_doc", "tip_doc", "nr_doc"});

    cmdScrieAWB.setConnection(conZub);
    // Adds one register row for an AWB and the document it was issued for.
    cmdScrieAWB.setSql(QStringLiteral(
        "insert into awb (awb, firma_curier, data_doc, tip_doc, nr_doc, data_awb, tip_flux_awb, tip_awb, loc_emitere_awb) "
        "values (:pawb, :pfirma_curier, :pdata_doc, :ptip_doc, :pnr_doc, :pdata_awb, :ptip_flux_awb, :ptip_awb, "
        ":ploc_emitere_awb);"));

    cmdActualizeazaDoc_poz.setConnection(conZub);
    // pScv is a comma-separated list of scv numbers. For "3,5,8", string_to_array and unnest give
    // three rows cast to integer, so only those positions are stamped. An element that is not an
    // integer makes the cast, and with it the update, fail.
    cmdActualizeazaDoc_poz.setSql(QStringLiteral(
        "update doc_poz set awb = :pawb, firma_curier = :pfirma_curier where data_doc = :pDataDoc and tip_doc = :pTipDoc "
        "and nr_doc = :pNrDoc and scv in (select unnest(string_to_array(:pScv, ','))::integer);"));

    dsDocFaraAwb.setObjectName(QStringLiteral("dsDocFaraAwb"));
    dsDocFaraAwb.setConnection(conZub);
    // Lists AVZ_C, FactCI and RepServ documents from pDataIncep on. A document qualifies only if
    // it has positions with a stockable article, or a non-stockable finished product, and none of
    // those positions holds an AWB (count(awb) counts non-null values). FactCI invoices created
    // from an AVZ_C are dropped by the anti-join. The order columns are filled only when the base
    // document type is 'Cmd_C'. selected starts false.
    dsDocFaraAwb.setSql(QStringLiteral(
        "select cast(false as boolean) as selected, doc.partener, doc.partener_punct_lucru, doc.data_doc, doc.tip_doc, "
        "doc.nr_doc, doc.eu_punct_lucru, doc.magazie_sursa, doc.magazie_dest, doc.mod_livrare_marfa, doc.doc_id, "
        "case when doc.tip_doc_baza = 'Cmd_C' then doc.data_doc_baza end as data_cmdc, "
        "case when doc.tip_doc_baza = 'Cmd_C' then doc.tip_doc_baza end as tip_cmdc, "
        "case when doc.tip_doc_baza = 'Cmd_C' then doc.nr_doc_baza end as nr_cmdc, "
        "ms.eu_punct_lucru as magazie_punct_lucru "
        "from doc left outer join magazie as ms on doc.magazie_sursa = ms.magazie "
        "left outer join (select doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc from doc_poz "
        "left outer join articol on doc_poz.articol = articol.articol "
        "where doc_poz.data_doc >= :pDataIncep and doc_poz.tip_doc in ('AVZ_C', 'FactCI', 'RepServ') "
        "and (articol.da_nu_stocabil or not articol.da_nu_stocabil and articol.da_nu_produs_finit) "
        "group by doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc having count(awb) = 0 and count(*) > 0) as dp "
        "on doc.data_doc = dp.data_doc and doc.tip_doc = dp.tip_doc and doc.nr_doc = dp.nr_doc "
        "left outer join (select distinct on (data_doc, tip_doc, nr_doc) data_doc, tip_doc, nr_doc from doc_creare "
        "where tip_doc = 'FactCI' and tip_doc_sursa = 'AVZ_C' and data_doc >= :pDataIncep) as factc_din_avzc "
        "on doc.data_doc = factc_din_avzc.data_doc and doc.tip_doc = factc_din_avzc.tip_doc "
        "and doc.nr_doc = factc_din_avzc.nr_doc "
        "where doc.data_doc >= :pDataIncep and doc.tip_doc in ('AVZ_C', 'FactCI', 'RepServ') "
        "and factc_din_avzc.data_doc is null and dp.data_doc is not null "
        "order by doc.partener, doc.partener_punct_lucru, ms.eu_punct_lucru, doc.magazie_sursa, doc.data_doc, "
        "doc.tip_doc, doc.nr_doc;"));
    dsDocFaraAwb.setFieldOrder({"data_doc", "tip_doc", "nr_doc", "eu_punct_lucru", "magazie_sursa", "magazie_dest",
                                "partener", "partener_punct_lucru", "magazie_punct_lucru", "selected", "data_cmdc",
                                "tip_cmdc", "nr_cmdc", "mod_livrare_marfa", "doc_id"});
    // Only selected, mod_livrare_marfa and doc_id stay editable.
    readOnly(dsDocFaraAwb, {"data_doc", "tip_doc", "nr_doc", "eu_punct_lucru", "magazie_sursa", "magazie_dest", "partener",
                            "partener_punct_lucru", "magazie_punct_lucru", "data_cmdc", "tip_cmdc", "nr_cmdc"});
    required(dsDocFaraAwb, {"data_doc", "tip_doc", "nr_doc", "eu_punct_lucru", "magazie_punct_lucru", "doc_id"});
    // Every record the dataset filters passes through the method below.
    dsDocFaraAwb.setOnFilterRecord([this](PgQuery *dataSet, bool &accept) { dsDocFaraAwbFilterRecord(dataSet, accept); });
    // The operator ticks in this list: after an issue it stays on the same document, or the nearest one left.
    dsDocFaraAwb.setKeyFields({QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")});
    dsDocFaraAwb.setKeepsPlace(true);

    o_awb_multi_doc_get_info_curier.setConnection(conZub);
    // Each stored-procedure caller wraps a database function in SELECT *, so its result comes back
    // as rows.
    o_awb_multi_doc_get_info_curier.setSql(QStringLiteral("SELECT * FROM o_awb_multi_doc_get_info_curier(:pjson)"));

    o_awb_multi_doc_scrie_awb.setConnection(conZub);
    // Takes a single document JSON, while the _dpd and _gen variants take separate document and
    // AWB JSON. Only _gen also receives the courier firm.
    o_awb_multi_doc_scrie_awb.setSql(
        QStringLiteral("SELECT * FROM o_awb_multi_doc_scrie_awb(:pjson, :pawb, :ptipfluxawb, :ptipawb, :plocemitereawb)"));

    o_awb_multi_doc_scrie_awb_dpd.setConnection(conZub);
    o_awb_multi_doc_scrie_awb_dpd.setSql(QStringLiteral(
        "SELECT * FROM o_awb_multi_doc_scrie_awb_dpd(:pjsondocs, :pjsonawb, :ptipfluxawb, :ptipawb, :plocemitereawb)"));

    o_awb_sterge.setConnection(conZub);
    o_awb_sterge.setSql(QStringLiteral("SELECT * FROM o_awb_sterge(:pawb)"));

    o_awb_multi_doc_scrie_awb_gen.setConnection(conZub);
    o_awb_multi_doc_scrie_awb_gen.setSql(QStringLiteral(
        "SELECT * FROM o_awb_multi_doc_scrie_awb_gen(:pjsondocs, :pjsonawb, :pfirmacurier, :ptipfluxawb, :ptipawb, "
        ":plocemitereawb)"));

    PgSQLScrieStatusAwb.setConnection(conZub);
    // Matches on both the AWB number and the courier firm.
    PgSQLScrieStatusAwb.setSql(QStringLiteral(
        "update awb set status = :pStatus, data_status = :pDataStatus where awb = :pAwb and firma_curier = :pFirmaCurier;"));

    dsVerifDoc.setObjectName(QStringLiteral("dsVerifDoc"));
    dsVerifDoc.setConnection(conZub);
    dsVerifDoc.setSql(QStringLiteral(
        "select data_anulare, tip_doc_baza from doc where data_doc = :pDataDoc and tip_doc = :pTipDoc "
        "and nr_doc = :pNrDoc;"));
}

// Accept is left as the dataset passed it, so this callback decides no record itself; it only
// turns on case-insensitive filtering.
void TdmAWB::dsDocFaraAwbFilterRecord(PgQuery *DataSet, bool &Accept)
{
    Q_UNUSED(Accept);
    DataSet->setFilterCaseInsensitive(true);
}
