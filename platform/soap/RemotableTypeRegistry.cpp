/*
 * Keeps a process-wide list of remotable class descriptions, searched by class name with a linear
 * scan. registerClass and registerFaultClass build an entry, with the XML name defaulting to the
 * class name, and hand it to add, which either replaces the entry with the same class name or
 * appends a new one. registerExternalMemberName edits an existing entry, so it must run after that
 * class is registered.
 */
#include "platform/soap/RemotableTypeRegistry.h"

#include <algorithm>

#include "platform/core/AppError.h"

QString RemotableTypeInfo::externalMemberName(const QString &member) const
{
    // A member with no registered rename keeps its own name as its XML element name.
    return externalMemberNames.value(member, member);
}

RemotableTypeRegistry &RemotableTypeRegistry::instance()
{
    // Function-local static, created on the first call.
    static RemotableTypeRegistry registry;
    return registry;
}

void RemotableTypeRegistry::registerClass(const QString &className, const QString &nameSpace,
                                          const QString &xmlName)
{
    add({className, nameSpace, xmlName.isEmpty() ? className : xmlName, false, {}});
}

void RemotableTypeRegistry::registerFaultClass(const QString &className, const QString &nameSpace,
                                               const QString &xmlName)
{
    add({className, nameSpace, xmlName.isEmpty() ? className : xmlName, true, {}});
}

void RemotableTypeRegistry::registerExternalMemberName(const QString &className,
                                                       const QString &member,
                                                       const QString &externalName)
{
    for (RemotableTypeInfo &info : m_classes) {
        if (info.className == className) {
            info.externalMemberNames.insert(member, externalName);
            return;
        }
    }
    // Renaming a member of an unregistered class throws rather than creating an entry.
    throw AppError(QStringLiteral("The class %1 is not registered.").arg(className));
}

const RemotableTypeInfo *RemotableTypeRegistry::findClass(const QString &className) const
{
    const auto it = std::find_if(m_classes.cbegin(), m_classes.cend(),
                                 [&](const RemotableTypeInfo &info) { return info.className == className; });
    // nullptr when no entry has this class name; add keeps class names unique, so at most one can
    // match.
    return (it == m_classes.cend()) ? nullptr : &*it;
}

void RemotableTypeRegistry::add(RemotableTypeInfo info)
{
    for (RemotableTypeInfo &known : m_classes) {
        if (known.className == info.className) {
            // The whole entry is replaced, so member renames registered earlier for this class are
            // dropped and those members go back to their own names.
            known = std::move(info);
            return;
        }
    }
    m_classes.append(std::move(info));
}
