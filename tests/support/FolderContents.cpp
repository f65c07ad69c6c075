/*
 * File helpers for tests. folderEntries lists every entry name, and folderContents pairs each
 * plain file with its bytes read as Latin-1, so every byte maps to one character. putFile
 * truncates the file and writes it whole, and reports false on a short write.
 */
#include "tests/support/FolderContents.h"

#include <QDir>
#include <QFile>

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<no file>");
}

QStringList folderContents(const QString &folder)
{
    QStringList contents;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        contents.append(name + u'=' + QString::fromLatin1(fileBytes(QDir(folder).filePath(name))));
    return contents;
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
