#pragma once

#include <QString>

// One deployment setting: the value the settings file gave (or its default, or what the
// program set), or, when the file lacks it or gives it malformed, the message that says so,
// naming the key and the file. Reading a refused setting raises that message (AppError), so
// a bad entry stops the first action that needs it, with a message that names it, and
// nothing earlier.
template<typename T>
class Setting
{
public:
    Setting() = default;
    Setting(T value);  // a value set by the program, taken as it is
    static Setting refused(const QString &message);

    // The value; raises AppError with the refusal when the file's entry was refused. No
    // implicit conversion: a read that can raise is written as value() where it happens.
    const T &value() const;
    bool isRefused() const;
    QString refusal() const;

private:
    T m_value{};
    QString m_refusal;
};

struct ConnectionSettings
{
    Setting<QString> server;
    Setting<int> port = 5432;
    Setting<QString> database;
    Setting<QString> user;
    Setting<QString> password;
};

// What a deployment fixes outside the program: the design-time values of the three
// connections, the addresses of the services, the extra CA files and the code page of the
// text files. Read from the INI file named by WZUBAWB_SETTINGS, or "wzubawb.ini" beside the
// executable; each entry is checked as it is read (see load()).
struct DeploymentSettings
{
    ConnectionSettings conZub;
    ConnectionSettings conZubMob;
    ConnectionSettings conZubGen;
    Setting<QString> soundHost;
    Setting<QString> fanCourierBase;
    Setting<QString> caBundle;
    // The CA file that issued the database servers' certificates; when set, the connections
    // verify the server ("verify-full") instead of only requiring encryption.
    Setting<QString> dbCaBundle;
    Setting<QString> codePage = QStringLiteral("WINDOWS-1250");

    static QString settingsFilePath();
    // Reads the file. Every connection needs its server and password, the services their
    // soundHost and fanCourierBase; port (5432), database, user ("zub"), caBundle, dbCaBundle
    // (none) and codePage (WINDOWS-1250) may be left out. A value is taken as written, blanks
    // around it and enclosing double quotes removed. An entry that is missing when needed,
    // given twice (in one case or in two), not UTF-8, holding a control character other than
    // tab, or malformed is kept as refused; an absent file refuses what it must give, and a
    // file saved as UTF-16 refuses every entry.
    static DeploymentSettings load(const QString &filePath);

    // The settings of this run, loaded on first use; tests may replace them.
    static const DeploymentSettings &current();
    static void setCurrent(const DeploymentSettings &settings);
};
