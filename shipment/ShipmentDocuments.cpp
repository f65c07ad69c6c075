/*
 * Sets up and reads the query that looks up a shipment's documents. The caller gives a JSON array
 * of objects with dataDoc, tipDoc and nrDoc; the SQL unpacks it, joins each element to its
 * document and to the document's source store, and returns the rows in the array's order.
 * defineDocumentsQuery configures the query, runDocuments binds the array and opens it, and
 * documentRemarks and requireDocuments then read its rows, which documentGridColumns lays out in a
 * grid.
 */
#include "shipment/ShipmentDocuments.h"

#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "platform/db/PgField.h"
#include "platform/db/PgQuery.h"

namespace
{
    // The array's elements are numbered so that the rows come back in the caller's order.
    const char kDocumentsSql[] =
        "select b.data_doc,\n"
        "       b.tip_doc,\n"
        "       b.nr_doc,\n"
        "       doc.partener,\n"
        "       doc.partener_punct_lucru,\n"
        "       case when doc.tip_doc_baza = 'Cmd_C' then doc.data_doc_baza end as data_cmdc,\n"
        "       case when doc.tip_doc_baza = 'Cmd_C' then doc.tip_doc_baza  end as tip_cmdc,\n"
        "       case when doc.tip_doc_baza = 'Cmd_C' then doc.nr_doc_baza   end as nr_cmdc,\n"
        "       magazie.eu_punct_lucru as magazie_punct_lucru\n"
        "from\n"
        "(\n"
        "   select a.\"dataDoc\" as data_doc,\n"
        "          a.\"tipDoc\"  as tip_doc,\n"
        "          a.\"nrDoc\"   as nr_doc,\n"
        "          a.ord\n"
        "   from rows from (json_to_recordset(:pJson::json) as (\"dataDoc\"  date,\n"
        "                                                       \"tipDoc\"   text,\n"
        "                                                       \"nrDoc\"    text\n"
        "                                                      )\n"
        "                  ) with ordinality as a(\"dataDoc\", \"tipDoc\", \"nrDoc\", ord)\n"
        ") as b left outer join doc on b.data_doc = doc.data_doc\n"
        "                          and b.tip_doc  = doc.tip_doc\n"
        "                          and b.nr_doc   = doc.nr_doc\n"
        "       left outer join magazie on doc.magazie_sursa = magazie.magazie\n"
        "order by b.ord";
}

// Both joins in the SQL are left outer, so an array element with no matching document still gives
// a row, its document and store fields null.
void defineDocumentsQuery(PgQuery &dsJsonDoc)
{
    dsJsonDoc.setObjectName(QStringLiteral("dsJsonDoc"));
    dsJsonDoc.setConnection(&dmCon->conZub);
    dsJsonDoc.setSql(QString::fromLatin1(kDocumentsSql));
    const QStringList fields{QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc"),
                             QStringLiteral("partener"), QStringLiteral("partener_punct_lucru"),
                             QStringLiteral("data_cmdc"), QStringLiteral("tip_cmdc"), QStringLiteral("nr_cmdc"),
                             QStringLiteral("magazie_punct_lucru")};
    // The field order follows the select list, and every field is made read-only.
    dsJsonDoc.setFieldOrder(fields);
    for (const QString &field : fields)
        dsJsonDoc.setFieldReadOnly(field, true);
}

void runDocuments(PgQuery &dsJsonDoc, const QString &paramDocumente)
{
    // The whole array is passed as one text parameter and cast to json in the SQL.
    dsJsonDoc.setParam(QStringLiteral("pJson"), paramDocumente);
    // Opening again with another array refreshes the same query instead of defining it anew.
    dsJsonDoc.openOrRefresh();
}

// Eight of the nine fields are shown, the store's work point before the order's date; tip_cmdc is
// left out, as it can only be Cmd_C or null.
QList<GridColumn> documentGridColumns()
{
    // The date columns are as wide as a whole short date ("10.12.2026") needs.
    return {
        GridColumn(QStringLiteral("data_doc"), QStringLiteral("dataDoc"), 85, true),
        GridColumn(QStringLiteral("tip_doc"), QStringLiteral("tipDoc"), 55, true),
        GridColumn(QStringLiteral("nr_doc"), QStringLiteral("nrDoc"), 100, true),
        GridColumn(QStringLiteral("partener"), QStringLiteral("partener"), 150, true),
        GridColumn(QStringLiteral("partener_punct_lucru"), QStringLiteral("partenerPL"), 100, true),
        GridColumn(QStringLiteral("magazie_punct_lucru"), QStringLiteral("magaziePL"), 80, true),
        GridColumn(QStringLiteral("data_cmdc"), QStringLiteral("dataCmdc"), 85, true),
        GridColumn(QStringLiteral("nr_cmdc"), QStringLiteral("nrCmdc"), 100, true),
    };
}

// Builds one remark per row, joined by ", ", each followed by suffix: a row FACT, 12, its date and
// order number 7 with suffix ";" gives "FACT nr.12 din <date> /nr.Cmd_C 7;". Afterwards count is
// the number of rows and the cursor is past the last row.
QString documentRemarks(PgQuery &dsJsonDoc, const QString &suffix, int &count)
{
    QString remarks;
    // count is reset here, so its value on entry does not matter.
    count = 0;
    // Starts from the first row wherever the cursor stood before.
    dsJsonDoc.first();
    while (!dsJsonDoc.eof()) {
        // The separator goes before every remark but the first, so none trails at the end.
        if (count > 0)
            remarks += QStringLiteral(", ");
        remarks += dsJsonDoc.field(QStringLiteral("tip_doc")).asString() + QStringLiteral(" nr.")
                   + dsJsonDoc.field(QStringLiteral("nr_doc")).asString() + QStringLiteral(" din ")
                   + dsJsonDoc.field(QStringLiteral("data_doc")).asString() + QStringLiteral(" /nr.Cmd_C ")
                   + dsJsonDoc.field(QStringLiteral("nr_cmdc")).asString() + suffix;
        ++count;
        dsJsonDoc.next();
    }
    return remarks;
}

// Same parts as a documentRemarks entry, but with blanks on both sides of the slash and no suffix:
// "FACT nr.12 din <date> / nr.Cmd_C 7".
QString fanCourierRemarks(const QDate &dataDoc, const QString &tipDoc, const QString &nrDoc, const QString &nrDocBaza)
{
    return tipDoc + QStringLiteral(" nr.") + nrDoc + QStringLiteral(" din ") + variantAsText(dataDoc)
           + QStringLiteral(" / nr.Cmd_C ") + nrDocBaza;
}

// Since the joins keep every array element, the query is empty only when the array had no
// elements.
void requireDocuments(PgQuery &dsJsonDoc)
{
    if (dsJsonDoc.isEmpty())
        throw AppError(QStringLiteral("Nu exista niciun document pentru expeditie: AWB-ul nu se poate emite."));
}
