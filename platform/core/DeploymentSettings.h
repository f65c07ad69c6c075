#pragma once

#include <QString>

struct ConnectionSettings
{
    QString server;
    int port = 5432;
    QString database;
    QString user;
    QString password;
};

// What a deployment fixes outside the program: the design-time values of the three
// connections and the addresses of the services. Read from the INI file named by
// WZUBAWB_SETTINGS, or "wzubawb.ini" beside the executable.
struct DeploymentSettings
{
    ConnectionSettings conZub;
    ConnectionSettings conZubMob;
    ConnectionSettings conZubGen;
    QString soundHost;
    QString fanCourierBase;
    QString caBundle;
    // The CA file that issued the database servers' certificates; when set, the connections
    // verify the server ("verify-full") instead of only requiring encryption.
    QString dbCaBundle;
    QString codePage = QStringLiteral("WINDOWS-1250");

    static QString settingsFilePath();
    static DeploymentSettings load(const QString &filePath);

    // The settings of this run, loaded on first use; tests may replace them.
    static const DeploymentSettings &current();
    static void setCurrent(const DeploymentSettings &settings);
};
