#include "platform/core/DeploymentSettings.h"

#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace
{
    std::optional<DeploymentSettings> &currentSettings()
    {
        static std::optional<DeploymentSettings> settings;
        return settings;
    }

    ConnectionSettings readConnection(QSettings &ini, const QString &group, const QString &defaultDatabase)
    {
        ConnectionSettings c;
        ini.beginGroup(group);
        c.server = ini.value(QStringLiteral("server"), QStringLiteral("127.0.0.1")).toString();
        c.port = ini.value(QStringLiteral("port"), 5432).toInt();
        c.database = ini.value(QStringLiteral("database"), defaultDatabase).toString();
        c.user = ini.value(QStringLiteral("user"), QStringLiteral("zub")).toString();
        c.password = ini.value(QStringLiteral("password")).toString();
        ini.endGroup();
        return c;
    }
}

QString DeploymentSettings::settingsFilePath()
{
    const QString fromEnv = qEnvironmentVariable("WZUBAWB_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(dir).filePath(QStringLiteral("wzubawb.ini"));
}

DeploymentSettings DeploymentSettings::load(const QString &filePath)
{
    QSettings ini(filePath, QSettings::IniFormat);
    DeploymentSettings s;
    s.conZub = readConnection(ini, QStringLiteral("conZub"), QStringLiteral("zub1"));
    s.conZubMob = readConnection(ini, QStringLiteral("conZubMob"), QStringLiteral("zub_mob"));
    s.conZubGen = readConnection(ini, QStringLiteral("conZubGen"), QStringLiteral("zub_gen"));
    s.soundHost = ini.value(QStringLiteral("services/soundHost")).toString();
    s.fanCourierBase = ini.value(QStringLiteral("services/fanCourierBase")).toString();
    s.caBundle = ini.value(QStringLiteral("services/caBundle")).toString();
    s.dbCaBundle = ini.value(QStringLiteral("services/dbCaBundle")).toString();
    s.codePage = ini.value(QStringLiteral("files/codePage"), QStringLiteral("WINDOWS-1250")).toString();
    return s;
}

const DeploymentSettings &DeploymentSettings::current()
{
    auto &s = currentSettings();
    if (!s)
        s = load(settingsFilePath());
    return *s;
}

void DeploymentSettings::setCurrent(const DeploymentSettings &settings)
{
    currentSettings() = settings;
}
