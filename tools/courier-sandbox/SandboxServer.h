#pragma once

#include "tools/courier-sandbox/SandboxState.h"

#include <QString>

#include <memory>
#include <thread>

namespace httplib { class Server; }

// The four courier services and the sound files on 127.0.0.1, over HTTPS and optionally plain
// HTTP, sharing one state. Port 0 picks a free port; stop() (or destruction) ends both.
class SandboxServer
{
public:
    explicit SandboxServer(const QString &stateFile = {});
    ~SandboxServer();

    bool startHttps(const QString &certFile, const QString &keyFile, int port = 0);
    bool startHttp(int port = 0);
    void stop();

    int httpsPort() const { return m_https.port; }
    int httpPort() const { return m_http.port; }
    QString errorString() const { return m_error; }
    SandboxState &state() { return m_state; }
    // One line per answered request on standard output.
    void setRequestLog(bool on) { m_log = on; }

private:
    struct Listener
    {
        std::unique_ptr<httplib::Server> server;
        std::thread thread;
        int port = -1;
    };

    bool start(Listener &listener, std::unique_ptr<httplib::Server> server, const char *scheme, int port);
    static void stop(Listener &listener);

    SandboxState m_state;
    Listener m_https;
    Listener m_http;
    QString m_error;
    bool m_log = false;
};
