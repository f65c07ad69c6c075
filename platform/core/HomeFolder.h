#pragma once

#include <QString>

// The per-user home folder where the program keeps its files (settings of the login,
// sound files, labels, import files): Qt's writable generic data location.
QString homeFolder();

// Joins the home folder and a file name.
QString homeFilePath(const QString &fileName);
