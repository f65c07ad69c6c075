/*
 * Makes a self-signed authority and a server certificate on first use by running the openssl tool
 * in a temporary folder, and can sign more with that authority. The single static instance keeps
 * the folder, and so every returned path, alive until the process ends. issue writes a key, a
 * signing request and an extension file, then has the authority sign them.
 */
#include "tests/support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "platform/core/DeploymentSettings.h"

namespace
{
    void run(const QString &workDir, const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(workDir);
        p.start(QStringLiteral("openssl"), args);
        // A failed start, a run longer than sixty seconds or a nonzero exit aborts the test
        // process with openssl's error output.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            qFatal("openssl %s failed: %s", qPrintable(args.join(u' ')), p.readAllStandardError().constData());
    }
}

void TestCertificates::installTrustingSettings()
{
    DeploymentSettings settings;
    settings.caBundle = instance().caFile();
    DeploymentSettings::setCurrent(settings);
}

const TestCertificates &TestCertificates::instance()
{
    static TestCertificates certificates;
    return certificates;
}

TestCertificates::TestCertificates()
{
    run(m_dir.path(), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "30", "-subj", "/CN=wZubAwb Test CA",
                       "-keyout", "ca.key", "-out", "ca.crt"});
    // The authority's files must exist before issue can sign with them, hence this order.
    issue(QStringLiteral("server"), QStringLiteral("IP:127.0.0.1,DNS:localhost"));
}

TestCertificates::Issued TestCertificates::issue(const QString &name, const QString &subjectAltName) const
{
    const QString d = m_dir.path();
    run(d, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + name, "-keyout", name + ".key", "-out", name + ".csr"});
    QFile ext(QDir(d).filePath(name + ".ext"));
    ext.open(QIODevice::WriteOnly);
    ext.write("subjectAltName=" + subjectAltName.toLatin1() + "\nbasicConstraints=CA:FALSE\n");
    ext.close();
    // -CAcreateserial creates the authority's serial file on the first signing and reuses it for
    // each later one.
    run(d, {"x509", "-req", "-in", name + ".csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial", "-days", "30",
            "-extfile", name + ".ext", "-out", name + ".crt"});
    return {QDir(d).filePath(name + ".crt"), QDir(d).filePath(name + ".key")};
}

QString TestCertificates::caFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("ca.crt")); }
QString TestCertificates::certFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("server.crt")); }
QString TestCertificates::keyFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("server.key")); }
