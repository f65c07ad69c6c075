/*
 * Opens files through a replaceable opener: instance() gives the opener last passed to
 * setInstance, or else one desktop opener created on first use, and openWithShell turns a false
 * from openFile into an AppError that names the file with native separators.
 */
#include "platform/ui/ShellOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "platform/core/AppError.h"

namespace
{
    ShellOpener *g_opener = nullptr;
}

bool ShellOpener::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

ShellOpener *ShellOpener::instance()
{
    static ShellOpener desktopOpener;
    return g_opener ? g_opener : &desktopOpener;
}

void ShellOpener::setInstance(ShellOpener *opener)
{
    g_opener = opener;
}

void openWithShell(const QString &path)
{
    if (!ShellOpener::instance()->openFile(path))
        throw AppError(QStringLiteral("Fisierul nu a putut fi deschis: %1\nFisierul a fost pastrat si poate fi deschis manual.")
                           .arg(QDir::toNativeSeparators(path)));
}
