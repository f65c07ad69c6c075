#pragma once

#include <mutex>
#include <thread>

#include <QMap>
#include <QString>

// Sees each file of a folder at the moment it is opened, before the opener's open() returns:
// what another local user who opens every new file as it appears would see at the earliest.
// Notes the permission bits each file had at its first opening, so a test sees the mode a
// file was created with, not one set on it afterwards. Uses fanotify permission events, which
// need root.
class OpeningWatch
{
public:
    explicit OpeningWatch(const QString &folder);
    ~OpeningWatch();
    OpeningWatch(const OpeningWatch &) = delete;
    OpeningWatch &operator=(const OpeningWatch &) = delete;

    // Why the folder is not watched (not root, no fanotify), or empty.
    QString unavailable() const { return m_unavailable; }
    // Stops watching; the name of each file opened in the folder since the start, with its
    // permission bits at its first opening.
    QMap<QString, int> modesAtFirstOpening();

private:
    void answerOpenings();
    void stop();

    QString m_unavailable;
    int m_fanotify = -1;
    int m_wake = -1;  // an eventfd that ends the answering thread
    std::thread m_thread;
    std::mutex m_mutex;
    QMap<QString, int> m_modes;
};
