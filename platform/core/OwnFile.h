#pragma once

#include <QByteArray>
#include <QString>

// A file the program reads as its own (the settings, the remembered names), or why it gave
// nothing.
struct OwnFileBytes
{
    QByteArray bytes;
    bool missing = false;  // nothing under the name (or a link that leads nowhere)
    QString problem;  // the system's reason, or that the name leads to no regular file; empty when read
};

// Reads the whole file. A name that leads to a pipe, a device, a socket or a folder is
// refused without waiting on it and left as it is: such a thing may never end, or never
// answer at all.
OwnFileBytes readOwnFile(const QString &path);
