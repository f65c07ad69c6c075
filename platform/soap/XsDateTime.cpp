#include "platform/soap/XsDateTime.h"

#include <QTimeZone>

XsDateTime::XsDateTime(const QDateTime &value)
    : m_value(value)
{
}

XsDateTime::~XsDateTime() = default;

void XsDateTime::setAsDateTime(const QDateTime &value)
{
    m_value = value;
}

QString XsDateTime::toXml() const
{
    if (!m_value.isValid())
        return {};
    // Local times carry no offset in Qt's ISO text; the schema type wants the offset.
    const QDateTime value = (m_value.timeSpec() == Qt::LocalTime)
        ? m_value.toOffsetFromUtc(m_value.offsetFromUtc())
        : m_value;
    return value.toString(Qt::ISODateWithMs);
}
