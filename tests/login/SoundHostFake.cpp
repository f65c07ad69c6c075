/*
 * Serves sound files over HTTPS on loopback from a background thread. Each GET under the sounds
 * path records its path, then answers with the status set for the captured name (200 if none was
 * set) and a body built from that name, or "not found" otherwise. The mutex guards the recorded
 * paths and the statuses, which the server thread and the test share.
 */
#include "tests/login/SoundHostFake.h"

#include <httplib.h>

SoundHostFake::SoundHostFake(const QString &certFile, const QString &keyFile)
    : m_server(std::make_unique<httplib::SSLServer>(certFile.toUtf8().constData(), keyFile.toUtf8().constData()))
{
    m_server->Get(R"(/zubSounds/(.*))", [this](const httplib::Request &req, httplib::Response &res) {
        const QString name = QString::fromStdString(req.matches[1]);
        int status = 200;
        {
            std::lock_guard lock(m_mutex);
            m_paths << QString::fromStdString(req.path);
            status = m_status.value(name, 200);
        }
        res.status = status;
        res.set_content(status == 200 ? "ID3-sound-" + req.matches[1].str() : std::string("not found"), "audio/mpeg");
    });
    // The port is bound before the thread starts, so port() is already valid when the constructor
    // returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

SoundHostFake::~SoundHostFake()
{
    m_server->stop();
    m_thread.join();
}

QStringList SoundHostFake::requestedPaths() const
{
    std::lock_guard lock(m_mutex);
    return m_paths;
}

void SoundHostFake::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_paths.clear();
}

void SoundHostFake::setStatus(const QString &name, int status)
{
    std::lock_guard lock(m_mutex);
    m_status.insert(name, status);
}
