/*
 * Fixture for the fmxProcAWB tests. It creates the application instances for its lifetime, and on
 * each reset it replaces the four fake courier servers and resets the database. Each reset also
 * points the deployment settings and one courier's web-service row at the fakes, then empties the
 * home folder. Helpers add documents with their AWB and parcel rows, read the register back as
 * text, and reach files in the home folder.
 */
#include "tests/procawb/ProcAwbFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QUrl>

#include "app/ApplicationInstances.h"
#include "awb/u_fmxProcAWB.h"
#include "platform/core/AppError.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/core/HomeFolder.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FolderContents.h"
#include "tests/support/TestCertificates.h"

ProcAwbFixture::ProcAwbFixture()
{
    ApplicationInstances::create(fmxProcAWB);
}

ProcAwbFixture::~ProcAwbFixture()
{
    ApplicationInstances::destroyAll();
}

void ProcAwbFixture::reset()
{
    fmxProcAWB->dsFirmaServiciiWeb.close();
    db.reset();
    // Fresh fakes on each reset, so no recorded requests or replies carry over between tests.
    fan = std::make_unique<FakeFanCourier>(FakeHttpServer::Scheme::Https);
    dpd = std::make_unique<FakeDpd>(FakeHttpServer::Scheme::Https);
    sameDay = std::make_unique<FakeSameDay>(FakeHttpServer::Scheme::Https);
    nemo = std::make_unique<FakeNemo>(FakeHttpServer::Scheme::Https);

    // Rewritten after the fakes exist, because the settings need the new fan base URL.
    DeploymentSettings settings = DeploymentSettings::current();
    settings.caBundle = TestCertificates::instance().caFile();
    settings.fanCourierBase = fan->baseUrl();
    settings.codePage = QStringLiteral("WINDOWS-1250");
    DeploymentSettings::setCurrent(settings);

    const QUrl sameDayUrl(sameDay->baseUrl());
    // This courier is reached through its database row rather than the settings, so the fake's
    // port is written there.
    db.sql(QStringLiteral("UPDATE firma_servicii_web SET protocol_transmisie = 'https', adresa_ip = '127.0.0.1:%1' "
                          "WHERE firma = 'SameDay'")
               .arg(sameDayUrl.port()));
    dialogs.clear();
    QDir(home.path()).removeRecursively();
    QDir().mkpath(home.path());
}

void ProcAwbFixture::addAwb(const QString &awb, const QString &courier, const QStringList &parcels)
{
    // m_docs is never reset in reset(), so document numbers D1, D2, ... keep counting up for the
    // whole fixture.
    const DocKey key{QDate(2026, 12, 1), QStringLiteral("AVZ_C"), QStringLiteral("D%1").arg(++m_docs)};
    db.addDoc(key);
    db.sql(QStringLiteral("INSERT INTO awb (awb, firma_curier, data_doc, tip_doc, nr_doc) VALUES ('%1', '%2', '%3', '%4', '%5')")
               .arg(awb, courier, key.date.toString(Qt::ISODate), key.tip, key.nr));
    for (const QString &parcel : parcels)
        db.sql(QStringLiteral("INSERT INTO awb_colete (awb, nr_colet, firma_curier) VALUES ('%1', '%2', '%3')")
                   .arg(awb, parcel, courier));
}

QStringList ProcAwbFixture::registerRows() const
{
    // One line per AWB in the form awb|courier|status|date, with empty text for a null status or
    // date, sorted so comparisons do not depend on insert order.
    return db.sql(QStringLiteral("SELECT awb || '|' || firma_curier || '|' || coalesce(status, '') || '|' || "
                                 "coalesce(to_char(data_status, 'YYYY-MM-DD HH24:MI:SS'), '') FROM awb ORDER BY awb, firma_curier"));
}

bool ProcAwbFixture::inRegister(const QString &awb) const
{
    return db.value(QStringLiteral("SELECT count(*) FROM awb WHERE awb = '%1'").arg(awb)) != QLatin1String("0");
}

QString ProcAwbFixture::homeFile(const QString &name) const
{
    return homeFilePath(name);
}

QByteArray ProcAwbFixture::fileBytes(const QString &name) const
{
    return ::fileBytes(homeFilePath(name));
}

bool ProcAwbFixture::fileExists(const QString &name) const
{
    return QFile::exists(homeFilePath(name));
}

void ProcAwbFixture::writeFile(const QString &name, const QByteArray &bytes) const
{
    // A failed write stops the run at once, because the test setup would otherwise be wrong.
    if (!putFile(homeFilePath(name), bytes))
        qFatal("cannot write %s in the test home", qPrintable(name));
}

QString ProcAwbFixture::errorOf(const std::function<void()> &call)
{
    return ::errorOf(call);
}
