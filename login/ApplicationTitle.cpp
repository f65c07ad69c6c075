/*
 * Builds the application title from the running program's file name, keeping its first character
 * and lower-casing the rest.
 */
#include "login/ApplicationTitle.h"

#include <QCoreApplication>
#include <QFileInfo>

QString applicationTitleFor(const QString &programFile)
{
    const QString name = QFileInfo(programFile).completeBaseName();
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    return applicationTitleFor(QCoreApplication::applicationFilePath());
}
