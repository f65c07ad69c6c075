#pragma once

#include <QString>
#include <QTemporaryDir>

// A test certificate authority and a server certificate it signed for 127.0.0.1 and
// localhost, made with the openssl tool into a temporary folder. Made once per process.
class TestCertificates
{
public:
    static const TestCertificates &instance();
    // Makes default deployment settings that trust this authority the settings of the run.
    static void installTrustingSettings();

    QString caFile() const;
    QString certFile() const;
    QString keyFile() const;

    // Another server certificate from the same authority, for the names in `subjectAltName`
    // ("DNS:db.example.ro"); written as NAME.crt and NAME.key beside the others.
    struct Issued
    {
        QString certFile;
        QString keyFile;
    };
    Issued issue(const QString &name, const QString &subjectAltName) const;

private:
    TestCertificates();
    QTemporaryDir m_dir;
};
