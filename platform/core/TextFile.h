#pragma once

#include <QString>
#include <QStringList>

#include "platform/core/CodePage.h"

// Writes a text file the way the program's text files are written: each item one line
// followed by CR LF, in the configured code page (DeploymentSettings codePage), no
// byte-order mark; a character the code page lacks is written as `unmappable` says. Line
// breaks inside an item are written as they stand. Replaces an earlier file as a WholeFile:
// raises AppError with the system's message and leaves the earlier file when it cannot.
void writeTextLines(const QString &filePath, const QStringList &lines, Unmappable unmappable = Unmappable::LookAlike);
