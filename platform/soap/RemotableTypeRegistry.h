#pragma once

#include <QHash>
#include <QList>
#include <QString>

struct RemotableTypeInfo
{
    QString className;
    QString nameSpace;
    QString xmlName; // the XML type name; the class name unless registered otherwise
    bool isFault = false;
    QHash<QString, QString> externalMemberNames; // member -> XML element name

    QString externalMemberName(const QString &member) const;
};

// The remotable classes known to the SOAP serialiser, by class name, with their XML names.
// Registering a class again replaces its earlier entry.
class RemotableTypeRegistry
{
public:
    static RemotableTypeRegistry &instance();

    void registerClass(const QString &className, const QString &nameSpace,
                       const QString &xmlName = {});
    void registerFaultClass(const QString &className, const QString &nameSpace,
                            const QString &xmlName = {});
    void registerExternalMemberName(const QString &className, const QString &member,
                                    const QString &externalName);

    const RemotableTypeInfo *findClass(const QString &className) const;
    QList<RemotableTypeInfo> classes() const { return m_classes; } // in registration order

private:
    void add(RemotableTypeInfo info);

    QList<RemotableTypeInfo> m_classes;
};
