#pragma once

#include <memory>

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

class TestDatabases;

// One key of a DocumentKey array.
struct DocKey
{
    QDate date;
    QString tip;
    QString nr;
};
Q_DECLARE_METATYPE(DocKey)

// A fresh company database with dmCon and dmAWB created and pointed at it, and the small
// fixtures the register tests insert: standard articles, warehouses, courier accounts,
// documents whose positions are written as article codes.
class AwbDbFixture
{
public:
    AwbDbFixture();
    ~AwbDbFixture();
    AwbDbFixture(const AwbDbFixture &) = delete;
    AwbDbFixture &operator=(const AwbDbFixture &) = delete;

    // Empties documents and register, closes the module's queries and inserts the standard rows:
    // articles S (stockable, 1.5 kg), W (stockable, no weight), P (finished product, 10 kg),
    // N (service); warehouses M01 (work point "Sediu") and M02 ("Depozit"); one account per courier.
    void reset();

    QStringList sql(const QString &statement) const;
    // Runs SQL in the nomenclature database (the courier locality lists).
    QStringList genSql(const QString &statement) const;
    QString value(const QString &statement) const;

    // A document; extra columns and their SQL values are optional ("partener, magazie_sursa", "'A', 'M01'").
    void addDoc(const DocKey &key, const QString &columns = {}, const QString &values = {});
    // Positions 1, 2, ... of a document, one per comma-separated code: S, W, P, N as above, X an
    // article that has no row; a trailing "*" puts the position on AWB "OLD" of "Fan Courier".
    // Each position: quantity 2, price 10, VAT 19.
    void addPositions(const DocKey &key, const QString &codes);
    // "scv:awb:courier" for every position of the document, in scv order (empty parts for none).
    QStringList marks(const DocKey &key) const;
    // The documents that dsDocFaraAwb lists from the date, as "tip nr", in its order.
    QStringList listedFrom(const QDate &start);

    static QString keyArray(const QList<DocKey> &keys);
    static QString where(const DocKey &key);

private:
    std::unique_ptr<TestDatabases> m_db;
};
