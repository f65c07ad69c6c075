/*
 * Runs the sandbox's routes on one or two listeners bound to the loopback address, each serving
 * from its own thread. Both listeners get the same routes and the same SandboxState, so an AWB
 * issued over HTTPS is known over plain HTTP too. The scheme name is passed to the SameDay routes
 * and printed by the request log. Starting a listener that is already running stops it first.
 */
#include "tools/courier-sandbox/SandboxServer.h"

#include "tools/courier-sandbox/CourierServices.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>

namespace
{
    const char *const host = "127.0.0.1";

    const char *const indexPage = "wZubAwb courier sandbox\n"
                                  "/fancourier  FanCourier integration service\n"
                                  "/dpd         DPD\n"
                                  "/sameday     SameDay\n"
                                  "/nemo        NemoExpres\n"
                                  "/zubSounds/  beepERR.mp3, beepOK.mp3, beepGata.mp3\n";
}

SandboxServer::SandboxServer(const QString &stateFile)
    : m_state(stateFile)
{
}

SandboxServer::~SandboxServer()
{
    stop();
}

bool SandboxServer::startHttps(const QString &certFile, const QString &keyFile, int port)
{
    // The library gets the certificate and key paths as local 8-bit strings. When is_valid() is
    // false, the HTTPS listener is left as it was.
    auto server = std::make_unique<httplib::SSLServer>(certFile.toLocal8Bit().constData(), keyFile.toLocal8Bit().constData());
    if (!server->is_valid()) {
        m_error = QStringLiteral("cannot use the certificate %1 with the key %2").arg(certFile, keyFile);
        return false;
    }
    return start(m_https, std::move(server), "https", port);
}

bool SandboxServer::startHttp(int port)
{
    return start(m_http, std::make_unique<httplib::Server>(), "http", port);
}

bool SandboxServer::start(Listener &listener, std::unique_ptr<httplib::Server> server, const char *scheme, int port)
{
    stop(listener);
    registerFanCourier(*server, m_state);
    registerDpd(*server, m_state);
    registerSameDay(*server, m_state, scheme);
    registerNemo(*server, m_state);
    registerSounds(*server);
    server->Get("/", [](const httplib::Request &, httplib::Response &res) { res.set_content(indexPage, "text/plain"); });
    if (m_log)
        server->set_logger([scheme](const httplib::Request &req, const httplib::Response &res) {
            std::printf("%s %s %s -> %d\n", scheme, req.method.c_str(), req.path.c_str(), res.status);
            std::fflush(stdout);
        });

    // With port 0 the library binds any free port and returns it, or -1 on failure. With a given
    // port the port itself is kept on success. Either way, zero or below means failure.
    const int bound = port == 0 ? server->bind_to_any_port(host) : (server->bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        m_error = QStringLiteral("cannot listen on %1:%2").arg(QLatin1String(host)).arg(port);
        return false;
    }
    listener.port = bound;
    listener.server = std::move(server);
    // The thread gets only the raw pointer; the Listener keeps ownership.
    listener.thread = std::thread([s = listener.server.get()] { s->listen_after_bind(); });
    // stop() only reaches a server that is already running.
    while (!listener.server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void SandboxServer::stop()
{
    stop(m_https);
    stop(m_http);
}

// The server is stopped before the join so that listen_after_bind returns, and it is destroyed
// only after the join. Leaving a joinable std::thread to be destroyed would end the program, which
// is why the destructor calls stop().
void SandboxServer::stop(Listener &listener)
{
    if (listener.server)
        listener.server->stop();
    if (listener.thread.joinable())
        listener.thread.join();
    listener.server.reset();
    // A port of -1 marks a listener that is not running; main relies on this to tell whether plain
    // HTTP was started.
    listener.port = -1;
}
