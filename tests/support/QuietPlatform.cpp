/*
 * Quiets the log through one process-wide Qt handler: offscreen platform "does not support"
 * warnings are dropped, everything else goes to the handler it replaced.
 */
#include "tests/support/QuietPlatform.h"

#include <QString>

namespace
{
    QtMessageHandler g_previousHandler = nullptr;

    void quietPlatform(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
            return;
        g_previousHandler(type, context, message);
    }
}

void quietOffscreenWarnings()
{
    // The null check makes repeated calls install nothing, so the handler never ends up chained to
    // itself.
    if (!g_previousHandler)
        g_previousHandler = qInstallMessageHandler(quietPlatform);
}
