#pragma once

#include <memory>
#include <mutex>
#include <thread>

#include <QHash>
#include <QStringList>

namespace httplib
{
    class SSLServer;
}

// An HTTPS host serving "/zubSounds/<name>" on loopback, recording the paths asked for.
// A name can be made to answer with another status.
class SoundHostFake
{
public:
    SoundHostFake(const QString &certFile, const QString &keyFile);
    ~SoundHostFake();

    int port() const { return m_port; }
    QStringList requestedPaths() const;
    void clearRequests();
    void setStatus(const QString &name, int status);

private:
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    QStringList m_paths;
    QHash<QString, int> m_status;
};
