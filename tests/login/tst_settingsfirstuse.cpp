#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "app/ApplicationInstances.h"
#include "app/startup.h"
#include "awb/u_fmxProcAWB.h"
#include "login/u_dmCon.h"
#include "login/u_mLogin.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/ui/ShowModal.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FindControl.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFixture.h"
#include "tests/support/TestHome.h"

namespace
{
    // Every entry good; the three connections point at ports where nothing listens, which
    // no test below reaches.
    const QByteArray kGoodIni = "[conZubMob]\nserver=127.0.0.2\nport=5001\ndatabase=zub_mob\nuser=zub\npassword=pw_mob\n"
                                "[conZubGen]\nserver=127.0.0.3\nport=5002\ndatabase=zub_gen\nuser=zub\npassword=pw_gen\n"
                                "[conZub]\nserver=127.0.0.4\nport=5003\ndatabase=zub1\nuser=zub\npassword=pw_co\n"
                                "[services]\nsoundHost=127.0.0.1:1\nfanCourierBase=https://127.0.0.1:1/fancourier\n"
                                "[files]\ncodePage=WINDOWS-1250\n";
    const char *const kSounds[] = {"beepERR.mp3", "beepOK.mp3", "beepGata.mp3"};
}

// A settings file with a bad entry: the program starts as ever, and the first action that
// needs the entry stops, through the usual error display, with a message that names the
// entry and the file. Nothing is tried with a bad value.
class SettingsFirstUseTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    TestHome m_home;
    ScriptedDialogs m_dialogs;

    QString iniPath() const { return m_dir.filePath(QStringLiteral("wzubawb.ini")); }

    // Starts the program's instances with the good settings file, `from` replaced by `to`.
    void startWith(const QByteArray &from, const QByteArray &to)
    {
        QByteArray ini = kGoodIni;
        QVERIFY(ini.contains(from));
        startWithFile(ini.replace(from, to));
    }

    // Starts the program's instances with `ini` as the settings file.
    void startWithFile(const QByteArray &ini)
    {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(ini) == ini.size());
        file.close();
        DeploymentSettings::setCurrent(DeploymentSettings::load(iniPath()));
        createApplicationInstances();
        m_dialogs.clear();
    }

    // Opens the login window, presses "Login" and checks that it stops with `message` alone,
    // before any connection is tried.
    void verifyLoginStopsWith(const QString &message)
    {
        showModal(mLogin, [](int) {});
        QVERIFY(m_dialogs.errors.isEmpty());
        findControl<QLineEdit>(mLogin, "Edit1")->setText(QStringLiteral("Firma Test SRL"));
        findControl<QLineEdit>(mLogin, "Edit2")->setText(QStringLiteral("ana"));
        findControl<QLineEdit>(mLogin, "Edit3")->setText(QStringLiteral("secret"));
        QTest::mouseClick(findControl<QPushButton>(mLogin, "Button1"), Qt::LeftButton);

        QCOMPARE(m_dialogs.errors, QStringList{message});
        QVERIFY(mLogin->isVisible());
        QVERIFY(QFile::exists(m_home.filePath(QStringLiteral("zubmob.json"))));  // remembered before any check
        for (const PgConnection *connection : {&dmCon->conZub, &dmCon->conZubMob, &dmCon->conZubGen}) {
            QVERIFY(!connection->isConnected());
            QVERIFY(connection->sslMode().isEmpty());  // stopped before the login's first step on the connections
        }
        QVERIFY(!mLogin->dsZubMobil.isActive());
    }

    void setSoundsPresent(bool present)
    {
        for (const char *name : kSounds) {
            QFile file(m_home.filePath(QString::fromLatin1(name)));
            QVERIFY(present ? file.open(QIODevice::WriteOnly) : (!file.exists() || file.remove()));
        }
    }

    QStringList soundsPresent() const
    {
        QStringList present;
        for (const char *name : kSounds)
            if (QFile::exists(m_home.filePath(QString::fromLatin1(name))))
                present << QString::fromLatin1(name);
        return present;
    }

private slots:
    void initTestCase() { pinTestLocale(); }

    void cleanup()
    {
        if (mLogin && mLogin->isVisible())
            mLogin->reject();
        ApplicationInstances::destroyAll();
        // whatever a test put in the settings file's place (a pipe would stop the next writer)
        ::remove(QFile::encodeName(iniPath()).constData());
    }

    // The connections' entries and the database CA are first needed when "Login" is pressed.
    void loginNamesTheEntry_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("message");  // %1: the settings file
        QTest::newRow("directory server missing") << QByteArray("server=127.0.0.2\n") << QByteArray()
                                                  << "[conZubMob] server is missing (settings file %1)";
        QTest::newRow("company port not a number") << QByteArray("port=5003") << QByteArray("port=5o03")
                                                   << "[conZub] port \"5o03\" is not a port number from 1 to 65535 (settings file %1)";
        QTest::newRow("nomenclature password missing") << QByteArray("password=pw_gen\n") << QByteArray()
                                                       << "[conZubGen] password is missing (settings file %1)";
        QTest::newRow("database CA that cannot be read") << QByteArray("[files]") << QByteArray("dbCaBundle=/nonexistent/ca.crt\n[files]")
                                                         << "[services] dbCaBundle \"/nonexistent/ca.crt\" names no readable file (settings file %1)";
        QTest::newRow("directory password in two cases")
            << QByteArray("password=pw_mob\n") << QByteArray("password=pw_mob\nPassword=pw_new\n")
            << "[conZubMob] password is given more than once: the file writes it [conZubMob] password and [conZubMob] Password "
               "(settings file %1)";
        QTest::newRow("company password with a NUL") << QByteArray("password=pw_co\n") << QByteArray("password=pw\0co\n", 15)
                                                     << "[conZub] password holds a control character (\\u0000), which a value may "
                                                        "not hold (settings file %1)";
    }
    void loginNamesTheEntry()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, message);
        setSoundsPresent(true);
        startWith(from, to);
        verifyLoginStopsWith(message.arg(iniPath()));
    }

    // A settings file saved as UTF-16 stops the login with the reason, before any connection.
    void loginRefusesUtf16File()
    {
        setSoundsPresent(true);
        startWithFile(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(QString::fromUtf8(kGoodIni)));
        verifyLoginStopsWith(QStringLiteral("[conZub] server is not read: the settings file is saved as UTF-16: save it as UTF-8 "
                                            "(settings file %1)")
                                 .arg(iniPath()));
    }

    // Without a settings file the program still starts; the login says which file is missing.
    void loginWithoutSettingsFile()
    {
        setSoundsPresent(true);
        DeploymentSettings::setCurrent(DeploymentSettings::load(m_dir.filePath(QStringLiteral("absent.ini"))));
        createApplicationInstances();
        m_dialogs.clear();
        showModal(mLogin, [](int) {});
        QTest::mouseClick(findControl<QPushButton>(mLogin, "Button1"), Qt::LeftButton);
        QCOMPARE(m_dialogs.errors, QStringList{QStringLiteral("[conZub] server is missing (settings file %1, which does not exist)")
                                                   .arg(m_dir.filePath(QStringLiteral("absent.ini")))});
    }

    // A settings file that is no file (a pipe no one writes into, a device that never ends,
    // a folder) is refused at once, as a file that cannot be read, and left as it is: the
    // login window still shows, and its first need of an entry names the file.
    void settingsNameLeadingToNoFile_data()
    {
        QTest::addColumn<QString>("thing");
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe" << "a named pipe";
        QTest::newRow("link to a device") << "device" << "a device";
        QTest::newRow("folder") << "folder" << "a folder";
    }
    void settingsNameLeadingToNoFile()
    {
        QFETCH(QString, thing);
        QFETCH(QString, kind);
        const QByteArray ini = QFile::encodeName(iniPath());
        if (thing == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(ini.constData(), 0600), 0);
        else if (thing == QLatin1String("device"))
            QCOMPARE(::symlink("/dev/zero", ini.constData()), 0);
        else
            QVERIFY(QDir().mkdir(iniPath()));
        struct stat before{};
        QCOMPARE(::lstat(ini.constData(), &before), 0);
        setSoundsPresent(false);

        DeploymentSettings::setCurrent(DeploymentSettings::load(iniPath()));
        createApplicationInstances();
        m_dialogs.clear();
        showModal(mLogin, [](int) {});

        QCOMPARE(m_dialogs.errors,
                 QStringList{QStringLiteral("[services] soundHost is missing (settings file %1, which cannot be read: it is %2, not a "
                                            "regular file)")
                                 .arg(iniPath(), kind)});
        QVERIFY(mLogin->isVisible());
        struct stat after{};
        QCOMPARE(::lstat(ini.constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
    }

    // The sound host is first needed when the login window opens with a sound file missing.
    void soundFetchNamesTheEntry_data()
    {
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "[services] soundHost is missing (settings file %1)";
        QTest::newRow("empty") << QByteArray("soundHost=\n") << "[services] soundHost is empty (settings file %1)";
        QTest::newRow("an address instead of a host")
            << QByteArray("soundHost=https://sounds.example.ro\n")
            << "[services] soundHost \"https://sounds.example.ro\" is not a host name or address with an optional port, such as "
               "sounds.example.ro or 10.0.0.5:8443 (settings file %1)";
    }
    void soundFetchNamesTheEntry()
    {
        QFETCH(QByteArray, to);
        QFETCH(QString, message);
        setSoundsPresent(false);
        startWith("soundHost=127.0.0.1:1\n", to);
        showModal(mLogin, [](int) {});
        QCOMPARE(m_dialogs.errors, QStringList{message.arg(iniPath())});
        QCOMPARE(soundsPresent(), QStringList());

        // with every sound file there, the host is not needed and nothing is said
        mLogin->reject();
        setSoundsPresent(true);
        m_dialogs.clear();
        showModal(mLogin, [](int) {});
        QCOMPARE(m_dialogs.errors, QStringList());
    }

    // The FanCourier address, the code page and the extra CA bundle are first needed by the
    // courier procedures; nothing is sent and no file is written.
    void proceduresNameTheEntry_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("message");
        QTest::newRow("FanCourier address empty, status")
            << QByteArray("fanCourierBase=https://127.0.0.1:1/fancourier\n") << QByteArray("fanCourierBase=\n") << "status"
            << "[services] fanCourierBase is empty (settings file %1)";
        QTest::newRow("FanCourier address missing, HTML label")
            << QByteArray("fanCourierBase=https://127.0.0.1:1/fancourier\n") << QByteArray() << "html"
            << "[services] fanCourierBase is missing (settings file %1)";
        QTest::newRow("code page unknown, import field")
            << QByteArray("codePage=WINDOWS-1250") << QByteArray("codePage=CP-ROMANA") << "csv"
            << "[files] codePage \"CP-ROMANA\" is not a code page known to this system (settings file %1)";
        QTest::newRow("CA bundle that cannot be read, PDF label")
            << QByteArray("[files]") << QByteArray("caBundle=/nonexistent/ca.crt\n[files]") << "pdf"
            << "[services] caBundle \"/nonexistent/ca.crt\" names no readable file (settings file %1)";
    }
    void proceduresNameTheEntry()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, procedure);
        QFETCH(QString, message);
        startWith(from, to);
        const QString url = QStringLiteral("https://127.0.0.1:1");
        const QString error = errorOf([&] {
            if (procedure == QLatin1String("status"))
                fmxProcAWB->fncFanCourierGetStatusAWB(QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("p"), url, QStringLiteral("2"));
            else if (procedure == QLatin1String("html"))
                fmxProcAWB->fncFanCourierPrintAWB_html(QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("p"), url, QStringLiteral("2"));
            else if (procedure == QLatin1String("pdf"))
                fmxProcAWB->fncFanCourierPrintAWB(QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("p"), url, QStringLiteral("2"));
            else
                fmxProcAWB->fncZUBsirCSV(QStringLiteral("Alfa \uFF02Beta\uFF02"));
        });
        QCOMPARE(error, message.arg(iniPath()));
        QCOMPARE(QDir(m_home.path()).entryList({QStringLiteral("awb.*"), QStringLiteral("ruvek*")}, QDir::Files), QStringList());
    }
};

QTEST_MAIN(SettingsFirstUseTest)
#include "tst_settingsfirstuse.moc"
