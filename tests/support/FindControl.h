#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// A window's control by its objectName (the component name); a missing control ends the
// test run with its name.
template <typename T>
T *findControl(const QObject *window, const char *name)
{
    T *control = window->findChild<T *>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}
