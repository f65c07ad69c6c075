/*
 * Builds the three courier locality lists from one table of constants. setupOf picks, for a
 * LocalityList kind, the object name, the SQL statement and the two columns that Select copies.
 * defineLocalityList and selectLocality both read that table, so a kind's statement and its copied
 * columns must agree with the grid columns that localityGridColumns returns. filterLocalities and
 * localityFilterRecord share the list's filter: the first sets the expression and switches
 * filtering on or off, and the second makes matching ignore case and leaves the choosing to the
 * expression.
 */
#include "shipment/ShipmentLocalities.h"

#include <QLineEdit>

#include "login/u_dmCon.h"
#include "platform/db/PgQuery.h"

namespace
{
    // All members point to string literals held in function-local statics, so the reference that
    // setupOf returns stays valid for the whole program.
    struct ListSetup
    {
        const char *name;
        const char *sql;
        const char *localityColumn;  // copied into EditLocalitate by Select
        const char *countyColumn;  // copied into EditJudet by Select
    };

    const ListSetup &setupOf(LocalityList kind)
    {
        // The window counts rows with the same name and region. When a name occurs more than once
        // in a region, name_localit_calc adds the municipality in brackets: two rows named X in
        // one region become "X (M1)" and "X (M2)", so Select copies a text that tells them apart.
        static const ListSetup dpd{
            "dsLocalitateDpd",
            "select name, municipality, region, id, countryid, "
            "case when count(*) over w > 1 then name || ' (' || municipality || ')' else name end as name_localit_calc, "
            "count(*) over w as nr_localit_in_judet "
            "from localitate_dpd WINDOW w AS (PARTITION BY name, region) order by name, region, municipality",
            "name_localit_calc", "region"};
        // Same disambiguation as DPD, using localitate_sup within each localitate and judet pair.
        static const ListSetup sameDay{
            "dsLocalitateSmd",
            "select *,\n"
            "case when count(*) over w > 1 then localitate || ' (' || localitate_sup || ')' else localitate end as localitate_calc\n"
            "from localitate_smd\n"
            "WINDOW w AS (PARTITION BY localitate, judet)\n"
            "order by localitate,\n"
            "cod_judet,\n"
            "localitate_sup\n"
            ";",
            "localitate_calc", "judet"};
        // NemoExpres has no disambiguating column, so Select copies localitate as it is stored.
        static const ListSetup nemo{"dsLocalitateNemo", "select * from localitate_nemo order by localitate", "localitate",
                                    "judet"};
        // Nemo, and any value outside the listed enumerators, falls through to the NemoExpres
        // setup.
        switch (kind) {
        case LocalityList::Dpd: return dpd;
        case LocalityList::SameDay: return sameDay;
        case LocalityList::Nemo: break;
        }
        return nemo;
    }

    // Takes the text by value, so the caller's string is left unchanged. Each quote inside is
    // doubled, so O'B* becomes 'O''B*'.
    QString quoted(QString text)
    {
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
}

void defineLocalityList(PgQuery &list, LocalityList kind)
{
    const ListSetup &setup = setupOf(kind);
    list.setObjectName(QString::fromLatin1(setup.name));
    // Every kind reads from conZubGen, not from the company connection conZub that the documents
    // and accounts use.
    list.setConnection(&dmCon->conZubGen);
    list.setSql(QString::fromLatin1(setup.sql));
}

QList<GridColumn> localityGridColumns(LocalityList kind)
{
    // The last argument, true, makes every locality column read-only.
    const auto column = [](const char *member, const char *header, int width) {
        return GridColumn(QString::fromLatin1(member), QString::fromLatin1(header), width, true);
    };
    switch (kind) {
    case LocalityList::Dpd:
        // The first DPD column is name_localit_calc, the same disambiguated column that Select
        // copies.
        return {column("name_localit_calc", "name_localit_calc", 200), column("region", "judet", 100),
                column("municipality", "municipiu", 120), column("name", "localitate", 150)};
    case LocalityList::SameDay:
        return {column("localitate_calc", "localitate", 200), column("judet", "judet", 120),
                column("id_localitate", "id_localitate", 90), column("id_judet", "id_judet", 90)};
    case LocalityList::Nemo:
        break;
    }
    // NemoExpres, and any unlisted value, gets the two plain columns.
    return {column("localitate", "localitate", 200), column("judet", "judet", 150)};
}

void filterLocalities(PgQuery &list, const QString &column, const QString &text)
{
    // Switching filtering off also drops an expression set from the other filter edit.
    if (text.isEmpty()) {
        list.setFiltered(false);
        return;
    }
    // A list has only one filter expression, so a keystroke in one edit replaces what the other
    // edit set. For example, typing Bra gives name = 'Bra*'.
    list.setFilterText(column + QStringLiteral(" = ") + quoted(text + QLatin1Char('*')));
    list.setFiltered(true);
}

void localityFilterRecord(PgQuery *dataSet, bool &accept)
{
    // Case-insensitivity is set again on every record callback. accept stays true because the
    // filter text does the selecting.
    dataSet->setFilterCaseInsensitive(true);
    accept = true;
}

void selectLocality(PgQuery &list, LocalityList kind, QLineEdit *EditLocalitate, QLineEdit *EditJudet)
{
    const ListSetup &setup = setupOf(kind);
    // With no row shown there is nothing to read, so both edits are emptied.
    if (list.isEmpty()) {
        EditLocalitate->setText(QString());
        EditJudet->setText(QString());
        return;
    }
    EditLocalitate->setText(list.field(QString::fromLatin1(setup.localityColumn)).asString());
    EditJudet->setText(list.field(QString::fromLatin1(setup.countyColumn)).asString());
}
