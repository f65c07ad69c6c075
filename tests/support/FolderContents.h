#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a folder and its files hold, for tests that check that a write left the earlier file
// as it was and nothing beside it.

// Every entry of the folder, hidden ones included, sorted by name.
QStringList folderEntries(const QString &folder);
// The bytes of a file; "<no file>" when there is none to read.
QByteArray fileBytes(const QString &path);
// Every file of the folder, hidden ones included, as "name=bytes", sorted by name.
QStringList folderContents(const QString &folder);
// Writes `bytes` as the file's whole content; false when it cannot.
bool putFile(const QString &path, const QByteArray &bytes);
