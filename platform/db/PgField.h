#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class PgQuery;

enum class FieldType { String, Integer, Float, Boolean, Date, DateTime };

// The description of one column of a dataset.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    unsigned typeOid = 0;
    bool readOnly = false;
    bool required = false;
    unsigned tableOid = 0;  // source table of the column, 0 when computed
    int tableColumn = 0;
    int resultColumn = 0;  // the column's position in the server's result
};

FieldType fieldTypeFromOid(unsigned oid);
// Reads a value as the server sends it in text form (the column's type oid tells fixed-length
// char, whose blank padding is dropped, and money, written in the server's currency format).
QVariant decodeServerValue(FieldType type, unsigned typeOid, const char *text, int length);
// The length of a fixed-length char value without its trailing blanks; other types unchanged.
int unpaddedLength(unsigned typeOid, const char *text, int length);
// A number written in C form ("12.5", "-1e300", "NaN", "Infinity"); ok false when it is none.
double plainNumber(const char *text, int length, bool *ok = nullptr);

// A handle on one column of a dataset's current row, like a TField: read it in any form,
// or write it (an edit of the fetched row, or of the row being appended).
class PgField
{
public:
    PgField(PgQuery *query, int column);

    QString fieldName() const;
    FieldType dataType() const;
    bool isNull() const;
    QVariant value() const;
    QString asString() const;
    // A null read as a number fails, as the data-access layer does.
    double asFloat() const;
    int asInteger() const;
    qlonglong asLargeInt() const;
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    void setValue(const QVariant &value);
    void clear();

    bool readOnly() const;
    void setReadOnly(bool readOnly);
    bool required() const;
    void setRequired(bool required);

private:
    void requireValue(const char *asWhat) const;

    PgQuery *m_query;
    int m_column;
};

// A value read as a Boolean: a text is true when it starts with T or Y (either case), as
// "True", "Yes", "t" and "Y" do; a null is false.
bool variantAsBoolean(const QVariant &value);
// A number in the locale's form, else in the form a program writes ("12.5"); ok false when none.
double textAsFloat(const QString &text, bool *ok);

// Text form of a value the way the process locale writes it: numbers as generalNumberText
// (no thousands separator), dates in the short date format.
QString variantAsText(const QVariant &value);
