#pragma once

#include <QDateTime>
#include <QString>

// An XML Schema dateTime value as the SOAP data classes hold it: an object of its own,
// owned by the data object it is assigned to.
class XsDateTime
{
public:
    explicit XsDateTime(const QDateTime &value = {});
    virtual ~XsDateTime();

    QDateTime asDateTime() const { return m_value; }
    void setAsDateTime(const QDateTime &value);

    // The xs:dateTime lexical form, with milliseconds and the UTC offset ("Z" for UTC).
    QString toXml() const;

private:
    QDateTime m_value;
};
