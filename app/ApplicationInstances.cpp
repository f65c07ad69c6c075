/*
 * Keeps the program-wide list of created instances, each paired with the step that nulls its
 * global pointer. create() adds to the list through adopt(), instances() reads it, and
 * destroyAll() empties it from the back.
 */
#include "app/ApplicationInstances.h"

#include <vector>

#include <QPointer>

#include "platform/ui/LateLinks.h"

namespace
{
    struct Owned
    {
        QPointer<QObject> instance;
        std::function<void()> clearPointer;
    };

    std::vector<Owned> &owned()
    {
        // A function-local static, so the list exists on the first adopt() whatever the order of
        // static initialisation.
        static std::vector<Owned> instances;
        return instances;
    }
}

ApplicationInstances::~ApplicationInstances()
{
    destroyAll();
}

void ApplicationInstances::adopt(QObject *instance, std::function<void()> clearPointer)
{
    owned().push_back({instance, std::move(clearPointer)});
}

QList<QObject *> ApplicationInstances::instances()
{
    QList<QObject *> living;
    for (const Owned &entry : owned())
        if (entry.instance)
            living.append(entry.instance.data());
    return living;
}

void ApplicationInstances::destroyAll()
{
    // Links still waiting point at instances that are about to go.
    LateLinks::discard();
    while (!owned().empty()) {
        // The entry leaves the list before its instance is deleted, so a destructor that calls
        // instances() no longer meets itself.
        Owned last = std::move(owned().back());
        owned().pop_back();
        // If the QPointer was already nulled by an earlier deletion, this deletes nullptr and does
        // nothing, yet the global pointer is still cleared.
        delete last.instance.data();
        last.clearPointer();
    }
}
