#include "app/ApplicationInstances.h"

#include <vector>

#include <QPointer>

namespace
{
    struct Owned
    {
        QPointer<QObject> instance;
        std::function<void()> clearPointer;
    };

    std::vector<Owned> &owned()
    {
        static std::vector<Owned> instances;
        return instances;
    }

    std::vector<std::function<void()>> &pendingLinks()
    {
        static std::vector<std::function<void()>> links;
        return links;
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

void ApplicationInstances::linkWhenAllExist(std::function<void()> link)
{
    pendingLinks().push_back(std::move(link));
}

void ApplicationInstances::linkAll()
{
    // A link step may itself register another; each runs once.
    while (!pendingLinks().empty()) {
        std::vector<std::function<void()>> links;
        links.swap(pendingLinks());
        for (const std::function<void()> &link : links)
            link();
    }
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
    pendingLinks().clear();
    while (!owned().empty()) {
        Owned last = std::move(owned().back());
        owned().pop_back();
        delete last.instance.data();
        last.clearPointer();
    }
}
