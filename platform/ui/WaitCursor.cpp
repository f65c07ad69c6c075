#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace
{
    bool onUserInterfaceThread()
    {
        const QCoreApplication *application = QGuiApplication::instance();
        return qobject_cast<const QGuiApplication *>(application) && QThread::currentThread() == application->thread();
    }
}

void WaitCursor::requestStarted()
{
    if (!onUserInterfaceThread() || m_running++ > 0)
        return;
    // Set before the event loop is blocked: the platform passes it to the windows at once.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void WaitCursor::requestFinished()
{
    if (!onUserInterfaceThread() || m_running == 0 || --m_running > 0)
        return;
    QGuiApplication::restoreOverrideCursor();
}

void WaitCursor::install()
{
    static WaitCursor cursor;
    RequestObserver::setInstance(&cursor);
}
