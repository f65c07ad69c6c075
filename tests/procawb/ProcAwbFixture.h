#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "tests/awbdb/AwbDbFixture.h"
#include "tests/fakes/FakeCouriers.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestHome.h"

// The courier procedure holder against a fresh company database and fresh fake courier
// services (HTTPS, trusted through the deployment's CA bundle), with a temporary home
// folder and a scripted operator.
class ProcAwbFixture
{
public:
    ProcAwbFixture();
    ~ProcAwbFixture();

    // Empties the register, inserts the standard courier accounts and starts new services;
    // the SameDay account and the FanCourier fixed address point at the fakes.
    void reset();

    // Records an AWB of a courier for a new document, with its parcels.
    void addAwb(const QString &awb, const QString &courier, const QStringList &parcels = {});
    // "awb|courier|status|data_status" of every register row, ordered.
    QStringList registerRows() const;
    bool inRegister(const QString &awb) const;

    QString homeFile(const QString &name) const;
    // The bytes of a file in the home folder; "<no file>" when there is none.
    QByteArray fileBytes(const QString &name) const;
    bool fileExists(const QString &name) const;
    void writeFile(const QString &name, const QByteArray &bytes) const;

    // The message of the AppError the call raised; empty when it raised none.
    static QString errorOf(const std::function<void()> &call);

    AwbDbFixture db;
    TestHome home;
    ScriptedDialogs dialogs;
    std::unique_ptr<FakeFanCourier> fan;
    std::unique_ptr<FakeDpd> dpd;
    std::unique_ptr<FakeSameDay> sameDay;
    std::unique_ptr<FakeNemo> nemo;

private:
    int m_docs = 0;
};
