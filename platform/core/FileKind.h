#pragma once

#include <QString>

// What a file of this mode is, for a message about something that is not a regular file:
// "a named pipe", "a folder", "a socket", "a device".
QString fileKind(unsigned mode);

// "<who> is <kind>, not a regular file", the one wording of every such refusal.
QString notARegularFile(const QString &who, unsigned mode);
