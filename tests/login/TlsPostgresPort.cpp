/*
 * Accepts loopback connections one at a time on a background thread. It reads the 8-byte start
 * request, declines GSS encryption with 'N' and answers an SSL request with 'S'. It then runs a
 * TLS handshake with the loaded certificate and stores every byte the client sends inside TLS.
 * Nothing is ever written back inside TLS, so the client gets no further than the handshake. The
 * destructor shuts the listening socket down so that accept fails and the thread ends before the
 * context is freed.
 */
#include "tests/login/TlsPostgresPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <QtGlobal>

namespace
{
    constexpr quint32 kSslRequestCode = 80877103;
    constexpr quint32 kGssEncRequestCode = 80877104;

    // The request is a 4-byte length followed by a 4-byte code in network order. Only the code is
    // kept, and a short read ends the connection.
    bool readRequest(int client, quint32 &code)
    {
        unsigned char request[8];
        if (recv(client, request, sizeof request, MSG_WAITALL) != sizeof request)
            return false;
        code = quint32(request[4]) << 24 | quint32(request[5]) << 16 | quint32(request[6]) << 8 | request[7];
        return true;
    }
}

TlsPostgresPort::TlsPostgresPort(const QString &certFile, const QString &keyFile)
{
    m_ctx = SSL_CTX_new(TLS_server_method());
    if (SSL_CTX_use_certificate_chain_file(m_ctx, certFile.toLocal8Bit().constData()) != 1
        || SSL_CTX_use_PrivateKey_file(m_ctx, keyFile.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1)
        qFatal("TlsPostgresPort: cannot load %s", qPrintable(certFile));

    // The port in addr is left at zero, so bind picks a free one and getsockname reads it back
    // into addr.
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(m_fd, 4) != 0
        || getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        qFatal("TlsPostgresPort: cannot listen on loopback");
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] {
        while (true) {
            const int client = accept(m_fd, nullptr, nullptr);
            if (client < 0)
                return;
            serve(client);
            close(client);
        }
    });
}

TlsPostgresPort::~TlsPostgresPort()
{
    shutdown(m_fd, SHUT_RDWR);
    close(m_fd);
    m_thread.join();
    SSL_CTX_free(m_ctx);
}

QByteArray TlsPostgresPort::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void TlsPostgresPort::serve(int client)
{
    quint32 code = 0;
    if (!readRequest(client, code))
        return;
    // A client may offer GSS encryption first; after the 'N' it sends a second request, which must
    // be the SSL one.
    if (code == kGssEncRequestCode) {
        if (send(client, "N", 1, 0) != 1 || !readRequest(client, code))
            return;
    }
    if (code != kSslRequestCode || send(client, "S", 1, 0) != 1)
        return;
    m_sslRequested = true;
    SSL *ssl = SSL_new(m_ctx);
    SSL_set_fd(ssl, client);
    if (SSL_accept(ssl) == 1) {
        char buffer[1024];
        int n;
        while ((n = SSL_read(ssl, buffer, sizeof buffer)) > 0) {
            std::lock_guard lock(m_mutex);
            m_received.append(buffer, n);
        }
    }
    SSL_free(ssl);
}
