/*
 * Points XDG_DATA_HOME at a temporary folder for the object's life and puts the earlier value back
 * afterwards.
 */
#include "tests/support/TestHome.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/core/HomeFolder.h"

TestHome::TestHome()
    : m_previous(qgetenv("XDG_DATA_HOME"))
{
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
}

TestHome::~TestHome()
{
    // A saved value that was empty is treated as unset.
    if (m_previous.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_previous);
}

QString TestHome::filePath(const QString &name) const
{
    return QDir(homeFolder()).filePath(name);
}
