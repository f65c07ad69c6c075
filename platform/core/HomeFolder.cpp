/*
 * Each call of homeFolder, and so of homeFilePath, first creates the folder together with any
 * missing parents.
 */
#include "platform/core/HomeFolder.h"

#include <QDir>
#include <QStandardPaths>

QString homeFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(path);
    return path;
}

QString homeFilePath(const QString &fileName)
{
    return QDir(homeFolder()).filePath(fileName);
}
