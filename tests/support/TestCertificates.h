#pragma once

#include <QString>
#include <QTemporaryDir>

// A test certificate authority and a server certificate it signed for 127.0.0.1 and
// localhost, made with the openssl tool into a temporary folder. Made once per process.
class TestCertificates
{
public:
    static const TestCertificates &instance();
    // Deployment settings that trust the test authority, as a network test starts with.
    static void trustInDeploymentSettings();

    QString caFile() const;
    QString certFile() const;
    QString keyFile() const;

private:
    TestCertificates();
    QTemporaryDir m_dir;
};
