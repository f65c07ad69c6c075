#pragma once

#include <memory>

#include <QString>
#include <QVariant>

#include "platform/db/PgField.h"

// What a filter reads of a dataset: its fields by name and the values of its fetched rows
// (before any filter).
class FilterSource
{
public:
    virtual int filterFieldIndex(const QString &name) const = 0;
    virtual FieldType filterFieldType(int column) const = 0;
    virtual QVariant filterValue(int rawRow, int column) const = 0;
    // A fetched text value as the server sent it (UTF-8), when the source has it unchanged;
    // lets a prefix test skip building the value. False: read filterValue instead.
    virtual bool filterServerText(int rawRow, int column, const char *&data, int &length, bool &isNull) const
    {
        Q_UNUSED(rawRow); Q_UNUSED(column); Q_UNUSED(data); Q_UNUSED(length); Q_UNUSED(isNull);
        return false;
    }

protected:
    ~FilterSource() = default;
};

// The local filter of a dataset: the expressions the windows write, and nothing more.
//   f like 'abc%'        text starts with abc ('%' any run, '_' one character)
//   f = True | False     Boolean value
//   f = Null / not f = Null
//   f = 'text'           equality; a trailing '*' makes it a prefix test; dates read
//                        with the locale's short date format, compared with the whole value
// Single quotes are doubled inside literals. Anything else raises a DbError naming it.
class FilterExpression
{
public:
    static std::unique_ptr<FilterExpression> parse(const QString &text, const FilterSource &source);

    bool matches(const FilterSource &source, int rawRow, bool caseInsensitive) const;

private:
    enum class Kind { Like, EqualsBool, IsNull, Equals, Prefix };

    bool test(const QVariant &value, bool caseInsensitive) const;
    static bool likeMatch(QStringView text, QStringView pattern, Qt::CaseSensitivity cs);
    bool testPrefixOfServerText(const FilterSource &source, int rawRow, bool caseInsensitive, bool &result) const;
    bool asciiPrefix(const char *data, int length, bool caseInsensitive, bool &result) const;

    Kind m_kind = Kind::Equals;
    bool m_negate = false;
    int m_column = -1;
    QString m_literal;
    bool m_bool = false;
    bool m_simplePrefix = false;  // a like pattern whose only wildcard is one trailing '%'
    QVariant m_typedLiteral;      // the literal read as the column's type (dates, numbers)
    bool m_literalIsAscii = false;
    QByteArray m_asciiLiteral;    // the literal's bytes when it is all ASCII
};
