// courier-sandbox: the four courier services (FanCourier, DPD, SameDay, NemoExpres) and the
// login's sound files on 127.0.0.1, for the demo.
//   courier-sandbox --https-port 8443 --cert FILE --key FILE [--http-port 8080] [--state FILE] [--known FILE]

#include "tools/courier-sandbox/SandboxServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace
{
    // A missing, non-numeric or out-of-range value ends the program with status 2. Accepted values
    // run from 0 to 65535, and 0 means any free port.
    int portOption(const QCommandLineParser &parser, const QString &name)
    {
        bool ok = false;
        const int port = parser.value(name).toInt(&ok);
        if (!ok || port < 0 || port > 65535) {
            std::fprintf(stderr, "courier-sandbox: --%s needs a port number\n", qPrintable(name));
            std::exit(2);
        }
        return port;
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("courier-sandbox"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("FanCourier (/fancourier), DPD (/dpd), SameDay (/sameday), "
                                                    "NemoExpres (/nemo) and /zubSounds/ on 127.0.0.1."));
    parser.addHelpOption();
    parser.addOptions({
        {"https-port", "HTTPS port (0: any free port).", "port"},
        {"cert", "Server certificate (PEM) naming 127.0.0.1.", "file"},
        {"key", "Private key of the certificate (PEM).", "file"},
        {"http-port", "Also serve plain HTTP on this port.", "port"},
        {"state", "Keep the issued AWBs in this JSON file across runs.", "file"},
        {"known", "AWBs issued before (JSON array of courier, awb, parcels) that the services know.", "file"},
    });
    parser.process(app);
    if (!parser.isSet("https-port") || !parser.isSet("cert") || !parser.isSet("key")) {
        std::fprintf(stderr, "courier-sandbox: --https-port, --cert and --key are required\n");
        // showHelp prints the usage and exits with status 2, so the code below always has all
        // three options.
        parser.showHelp(2);
    }

    // Wait for the end signal in this thread; the servers answer on their own threads.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    // The mask is set before any server thread exists, so the threads inherit it. SIGINT and
    // SIGTERM then wait for sigwait below instead of ending the process mid-request.
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    SandboxServer sandbox(parser.value("state"));
    // Known AWBs are taken over before the listeners start, so no request can be given a number
    // they hold.
    if (parser.isSet("known") && !sandbox.state().knowFromFile(parser.value("known"))) {
        std::fprintf(stderr, "courier-sandbox: cannot read %s\n", qPrintable(parser.value("known")));
        return 1;
    }
    sandbox.setRequestLog(true);
    // The HTTPS port is checked before HTTPS starts. The HTTP port is checked and started only
    // after HTTPS is up. If HTTP fails, the return destroys sandbox, which stops HTTPS as well.
    if (!sandbox.startHttps(parser.value("cert"), parser.value("key"), portOption(parser, "https-port"))
        || (parser.isSet("http-port") && !sandbox.startHttp(portOption(parser, "http-port")))) {
        std::fprintf(stderr, "courier-sandbox: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    std::printf("courier-sandbox: https://127.0.0.1:%d/", sandbox.httpsPort());
    // httpPort() stays -1 unless the HTTP listener started.
    if (sandbox.httpPort() > 0)
        std::printf(" and http://127.0.0.1:%d/", sandbox.httpPort());
    std::printf(" (fancourier, dpd, sameday, nemo, zubSounds)\n");
    std::fflush(stdout);

    int received = 0;
    // Returns once either end signal is pending; the listeners are then stopped and their threads
    // joined before the exit.
    sigwait(&endSignals, &received);
    sandbox.stop();
    return 0;
}
