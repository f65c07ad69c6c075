#pragma once

#include <functional>

#include <QList>
#include <QObject>

// The one owner of the windows and data modules that createApplicationInstances() makes.
//
// - create(pointer) makes the instance, sets its global instance pointer and takes it over;
//   destroyAll() deletes every instance in the reverse order of creation and clears its
//   pointer. main() holds an ApplicationInstances for the run, so the end of the run destroys
//   them; a test that creates instances calls destroyAll() when it is done with them.
// - A constructor may reach only instances created before it. A link to an instance created
//   later (a window created before the data module it shows) is a step the constructor passes
//   to LateLinks::whenAllExist() (platform/ui/LateLinks.h); LateLinks::linkAll(), the last line
//   of createApplicationInstances(), runs the steps once every instance exists, and
//   destroyAll() forgets the steps still waiting.
class ApplicationInstances
{
public:
    ApplicationInstances() = default;
    ~ApplicationInstances();
    ApplicationInstances(const ApplicationInstances &) = delete;
    ApplicationInstances &operator=(const ApplicationInstances &) = delete;

    template <typename T>
    static T *create(T *&instance)
    {
        instance = new T;
        adopt(instance, [&instance] { instance = nullptr; });
        return instance;
    }

    static void destroyAll();
    // The living instances, in the order they were created.
    static QList<QObject *> instances();

private:
    static void adopt(QObject *instance, std::function<void()> clearPointer);
};
