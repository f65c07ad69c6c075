/*
 * Holds the SQL statements and stateless helpers of the SameDay and NemoExpres forms. The
 * statements cover the ordered documents, the delivery address and the courier accounts. The
 * helpers fill the recipient edits, build the remarks text, set a locality filter and format a
 * number. Each helper acts only on the PgQuery and edits passed in. remarks walks the documents
 * query from its first row and leaves it on the last, so anything that reads the current document
 * must do so before calling it.
 */
#include "shipment/SmdNemoPrep.h"

#include <QLineEdit>
#include <QLocale>

#include "platform/db/PgQuery.h"

namespace smdnemo
{
    QString jsonDocSql()
    {
        // with ordinality numbers the array's elements from 1, and order by b.ord keeps the
        // array's order. The left joins keep an element whose key matches no doc row; its partner
        // and order columns are then NULL. The _cmdc columns are filled only when tip_doc_baza is
        // exactly Cmd_C.
        return QStringLiteral(
            "select b.data_doc, b.tip_doc, b.nr_doc,\n doc.partener,\n doc.partener_punct_lucru,\n"
            " case when doc.tip_doc_baza = 'Cmd_C' then doc.data_doc_baza end as data_cmdc,\n"
            " case when doc.tip_doc_baza = 'Cmd_C' then doc.tip_doc_baza  end as tip_cmdc,\n"
            " case when doc.tip_doc_baza = 'Cmd_C' then doc.nr_doc_baza   end as nr_cmdc,\n"
            " magazie.eu_punct_lucru as magazie_punct_lucru\nfrom\n(\n select a.\"dataDoc\" as data_doc,\n"
            " a.\"tipDoc\"  as tip_doc,\n a.\"nrDoc\"   as nr_doc,\n a.ord\n from\n (\n select *\n"
            " from rows from (json_to_recordset(:pJson::json) as (\"dataDoc\"  date,\n \"tipDoc\"   text,\n"
            " \"nrDoc\"    text)) with ordinality as x(\"dataDoc\", \"tipDoc\", \"nrDoc\", ord)\n ) as a\n) as b left outer join doc on b.data_doc = doc.data_doc\n"
            " and b.tip_doc  = doc.tip_doc\n and b.nr_doc   = doc.nr_doc\n"
            " left outer join magazie on doc.magazie_sursa = magazie.magazie\norder by b.ord");
    }

    QString docPartenerSql()
    {
        return QStringLiteral(
            "select view_doc_adr_livrare.*,\n partener.da_nu_persoana_juridica\n"
            "from view_doc_adr_livrare left outer join partener on view_doc_adr_livrare.partener = partener.partener\n"
            "where data_doc = :data_doc\n and tip_doc  = :tip_doc\n and nr_doc   = :nr_doc\n;");
    }

    QString firmaServiciiWebSql(const QString &courier, bool withNumeEu)
    {
        // %1 is the optional nume_eu column with its own trailing comma. %2 is placed between the
        // quotes as the firma value compared.
        return QStringLiteral(
                   "select firma_servicii_web.client_den,\n firma_servicii_web.client_id,\n firma_servicii_web.user_name,\n"
                   " firma_servicii_web.user_pass,\n firma_servicii_web.protocol_transmisie,\n"
                   " firma_servicii_web.adresa_ip,\n firma_servicii_web.id_eu,\n%1"
                   " case when firma_servicii_web.eu_punct_lucru = magazie.eu_punct_lucru then true else false end as implicit\n"
                   "from doc left outer join magazie on doc.magazie_sursa = magazie.magazie\n"
                   " inner join firma_servicii_web on firma_servicii_web.firma = '%2'\n"
                   "where data_doc = :pDataDoc\n and tip_doc  = :pTipDoc\n and nr_doc   = :pNrDoc\n"
                   "order by implicit desc,\n client_den\n;")
            .arg(withNumeEu ? QStringLiteral(" firma_servicii_web.nume_eu,\n") : QString(), courier);
    }

    void prefillRecipient(PgQuery &p, const Recipient &r)
    {
        // f returns empty text for every column when the query has no row. An empty result
        // therefore clears every edit, except that the name becomes a single space.
        auto f = [&p](const char *name) { return p.isEmpty() ? QString() : p.field(QLatin1String(name)).asString(); };
        r.nume->setText(f("partener") + QLatin1Char(' ') + f("partener_punct_lucru"));
        const QString dedusa = f("adresa_dedusa");
        QString prefix;
        if (dedusa == QLatin1String("livrare"))
            prefix = QStringLiteral("livrare_");
        else if (dedusa == QLatin1String("partenerPL"))
            prefix = QStringLiteral("pl_");
        else if (dedusa == QLatin1String("partener"))
            prefix = QStringLiteral("partener_");
        // g joins prefix and suffix into a column name: "pl_" and "telefon" give pl_telefon. When
        // adresa_dedusa is not recognised, the prefix is empty and g returns empty text.
        auto g = [&](const char *column) { return prefix.isEmpty() ? QString() : f((prefix + QLatin1String(column)).toLatin1().constData()); };
        r.judet->setText(g("judet"));
        r.localitate->setText(g("localitate"));
        r.adresa->setText(prefix.isEmpty() ? QString()
                                           : g("strada") + QLatin1Char(' ') + g("nr_strada") + QLatin1Char(' ') + g("adresa"));
        // The delivery kind uses the contact person and the contact's phone and has no e-mail. The
        // other two kinds have no contact and use their own telefon and email_adr columns.
        const bool livrare = prefix == QLatin1String("livrare_");
        r.persContact->setText(livrare ? f("livrare_persoana_contact") : QString());
        r.telefon->setText(livrare ? f("livrare_persoana_contact_telefon") : g("telefon"));
        r.email->setText(livrare || prefix.isEmpty() ? QString() : g("email_adr"));
    }

    QString remarks(PgQuery &d, const QString &nrDocBaza, int &counter)
    {
        QString text;
        counter = 0;
        // The separator goes before every element except the first, so two rows give "A, B".
        // nrDocBaza is appended to each element, not once at the end.
        for (d.first(); !d.eof(); d.next()) {
            if (counter > 0)
                text += QStringLiteral(", ");
            ++counter;
            text += d.field(QStringLiteral("tip_doc")).asString() + QStringLiteral(" nr.") +
                    d.field(QStringLiteral("nr_doc")).asString() + QStringLiteral(" din ") +
                    QLocale().toString(d.field(QStringLiteral("data_doc")).asDate(), QLocale::ShortFormat) +
                    QStringLiteral(" /nr.Cmd_C ") + d.field(QStringLiteral("nr_cmdc")).asString() + nrDocBaza;
        }
        // The query is left on its last row. With no rows the text is empty and counter is 0.
        d.last();
        return text;
    }

    void applyLocalityFilter(PgQuery &list, const QString &column, const QString &text)
    {
        if (text.isEmpty()) {
            list.setFiltered(false);
            return;
        }
        // The star is appended before the quotes are doubled, so O'B gives column = 'O''B*'.
        QString value = text + QLatin1Char('*');
        value.replace(QLatin1Char('\''), QStringLiteral("''"));
        list.setFilterText(column + QStringLiteral(" = '") + value + QLatin1Char('\''));
        list.setFiltered(true);
    }

    QString numberText(double value)
    {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // Uses 15 significant digits with no group separator, so 1234.5 gives 1234.5 instead of a
        // grouped form.
        return locale.toString(value, 'g', 15);
    }
}
