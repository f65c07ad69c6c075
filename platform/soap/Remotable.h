#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QVariant>

#include "platform/core/AppError.h"

// One member of a remotable object as a serialiser sees it: its own name, whether it was
// assigned (the storage test) and its value (QString, bool, double or QDateTime; null for a
// date-time member that holds no object).
struct RemotableMember
{
    QString name;
    bool specified = false;
    QVariant value;
};

// Base of the data classes that a SOAP service takes and returns. A class is described to the
// serialiser by its registered name and its members in order.
class Remotable
{
public:
    virtual ~Remotable();

    virtual QString className() const = 0;
    virtual QList<RemotableMember> members() const = 0;

protected:
    // Every member write stores the value and marks the member as assigned, whatever the value.
    template <typename T>
    static void assignMember(T &field, bool &specified, T value)
    {
        field = std::move(value);
        specified = true;
    }
};

// Base of the fault classes: the detail of a SOAP fault, raised like any other error.
class RemotableException : public AppError, public Remotable
{
public:
    explicit RemotableException(const QString &message = {});
};
