/*
 * The message is kept both as a QString and, as a std::string, in std::runtime_error's what().
 */
#include "platform/core/AppError.h"

AppError::AppError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString AppError::message() const
{
    return m_message;
}

void raiseError(const QString &message)
{
    throw AppError(message);
}
