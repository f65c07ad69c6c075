#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary per-user home folder: points XDG_DATA_HOME at a fresh folder while it lives.
class TestHome
{
public:
    TestHome();
    ~TestHome();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};
