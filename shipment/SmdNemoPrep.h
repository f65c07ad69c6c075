#pragma once

#include <QString>

class PgQuery;
class QLineEdit;

// Preparation shared by the SameDay and NemoExpres forms.
namespace smdnemo
{
    QString jsonDocSql();
    QString docPartenerSql();
    QString firmaServiciiWebSql(const QString &courier, bool withNumeEu);

    struct Recipient
    {
        QLineEdit *nume, *persContact, *telefon, *email, *judet, *localitate, *adresa;
    };
    void prefillRecipient(PgQuery &docPartener, const Recipient &r);
    // The remarks over every document; the walk ends on the last row.
    QString remarks(PgQuery &jsonDoc, const QString &nrDocBaza, int &counter);
    // The locality filter: empty text switches it off, otherwise a prefix on the column.
    void applyLocalityFilter(PgQuery &list, const QString &column, const QString &text);
    QString numberText(double value);
}
