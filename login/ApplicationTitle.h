#pragma once

#include <QString>

// The application's title: the program file's name without folder and extension, its first
// character unchanged and every further character lower-cased ("wZubAwb" gives "wzubawb").
QString applicationTitleFor(const QString &programFile);

// The title of the running program.
QString applicationTitle();
