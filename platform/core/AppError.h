#pragma once

#include <stdexcept>

#include <QString>

// The one exception type of the system: it carries the message shown to the operator.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message);

    QString message() const;

private:
    QString m_message;
};

// Database failures keep the server's or driver's own message.
class DbError : public AppError
{
public:
    using AppError::AppError;
};

// Transport and HTTP failures keep the transport's own message.
class NetError : public AppError
{
public:
    using AppError::AppError;
};

[[noreturn]] void raiseError(const QString &message);
