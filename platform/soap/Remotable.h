#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QVariant>

#include "platform/core/AppError.h"
#include "platform/soap/XsDateTime.h"

// One member of a remotable object as a serialiser sees it: its own name, whether it was
// assigned (the storage test) and its value (QString, bool, double or QDateTime; null for a
// date-time member that holds no object).
struct RemotableMember
{
    QString name;
    bool specified = false;
    QVariant value;
};

// A date-and-time member: the object assigned, owned by the data object.
using RemotableDateTime = std::unique_ptr<XsDateTime>;

// The field of member X (FX) with its flag (FX_Specified), which starts false. Writing stores
// the value and sets the flag, whatever the value; reading goes straight to the value.
template <typename T>
class RemotableField
{
public:
    const T &get() const { return m_value; }
    void set(T value)
    {
        m_value = std::move(value);
        m_specified = true;
    }
    bool specified() const { return m_specified; }
    QVariant variant() const { return QVariant::fromValue(m_value); }
    // Plain values hold nothing to release.
    void release() {}

private:
    T m_value{};
    bool m_specified = false;
};

// A date-and-time member reads as the object it holds (null when never assigned) and
// releases it on release() or with the holder.
template <>
class RemotableField<RemotableDateTime>
{
public:
    XsDateTime *get() const { return m_value.get(); }
    void set(RemotableDateTime value)
    {
        m_value = std::move(value);
        m_specified = true;
    }
    bool specified() const { return m_specified; }
    QVariant variant() const { return m_value ? QVariant(m_value->asDateTime()) : QVariant(); }
    // Clears the member, then releases its object.
    void release() { m_value.reset(); }

private:
    RemotableDateTime m_value;
    bool m_specified = false;
};

// A data class is written as a table of its members, member(Type, name, Name) in order, and
// these expand it: the read accessor name(), the write accessor setName() and the storage test
// name_Specified(); the fields Fname; the serialiser's member list; the release in order.
// For example:
//     #define ZUB_EXCEPTION(member) member(QString, message_, Message_)
//     class Exception2 : public Remotable { REMOTABLE_MEMBERS(ZUB_EXCEPTION) };
//     QList<RemotableMember> Exception2::members() const { return {ZUB_EXCEPTION(REMOTABLE_ENTRY)}; }
#define REMOTABLE_ACCESSORS(Type, name, Name) \
    decltype(auto) name() const { return F##name.get(); } \
    void set##Name(Type value) { F##name.set(std::move(value)); } \
    bool name##_Specified() const { return F##name.specified(); }
#define REMOTABLE_FIELD(Type, name, Name) RemotableField<Type> F##name;
#define REMOTABLE_ENTRY(Type, name, Name) RemotableMember{QStringLiteral(#name), F##name.specified(), F##name.variant()},
#define REMOTABLE_RELEASE(Type, name, Name) F##name.release();
// The body of a data class from its table: className() and members() (defined in the
// class's source), the accessors, and the private fields.
#define REMOTABLE_MEMBERS(table) \
public: \
    QString className() const override; \
    QList<RemotableMember> members() const override; \
    table(REMOTABLE_ACCESSORS) \
private: \
    table(REMOTABLE_FIELD)

// Base of the data classes that a SOAP service takes and returns. A class is described to the
// serialiser by its registered name and its members in order.
class Remotable
{
public:
    virtual ~Remotable();

    virtual QString className() const = 0;
    virtual QList<RemotableMember> members() const = 0;

};

// Base of the fault classes: the detail of a SOAP fault, raised like any other error.
class RemotableException : public AppError, public Remotable
{
public:
    explicit RemotableException(const QString &message = {});
};
