/*
 * Checks DeploymentSettings::load against files written into a temporary folder. The inputs are a
 * good file built from goodEntries, that file with one entry changed or some bytes replaced, files
 * in other encodings, and no file at all. Each test loads once, then reads entries through
 * value(), which raises an error for a bad entry. errorOf turns that error into its message, so
 * the checks compare exact text with the file's path put in for %1. Reading is per entry: besides
 * the refusal of the bad entry, the tests check that the other entries still read and that entries
 * left out take their defaults.
 */
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "platform/core/DeploymentSettings.h"
#include "tests/support/ErrorOf.h"

namespace
{
    // One line of the file: its section header, key and value, written out by iniText.
    struct Entry
    {
        QString section;
        QString key;
        QString value;
    };

    // A settings file as a deployment writes it, every entry good.
    QList<Entry> goodEntries(const QString &caFile)
    {
        // Every connection section gets the same five keys with port 5433, so a port left out can
        // be told from the default 5432. Each database name is its section name in lower case,
        // e.g. conzub. Both CA entries point at the file that initTestCase writes, so they name a
        // readable file.
        QList<Entry> entries;
        // conZubMob comes first, so the first server= and password= in the text are its own, which
        // the byte-replacing rows rely on.
        for (const char *section : {"conZubMob", "conZubGen", "conZub"}) {
            const QString s = QString::fromLatin1(section);
            entries << Entry{s, "server", "127.0.0.1"} << Entry{s, "port", "5433"}
                    << Entry{s, "database", s.toLower()} << Entry{s, "user", "zub"} << Entry{s, "password", "zub_pw"};
        }
        entries << Entry{"services", "soundHost", "sounds.example.ro"}
                << Entry{"services", "fanCourierBase", "https://fancourier.example.ro"}
                << Entry{"services", "caBundle", caFile} << Entry{"services", "dbCaBundle", caFile}
                << Entry{"files", "codePage", "WINDOWS-1250"};
        return entries;
    }

    QByteArray iniText(const QList<Entry> &entries)
    {
        // Writes a [section] header only when an entry's section differs from the one before it,
        // so entries must be grouped by section. Keys and values go out as UTF-8, joined by = with
        // no blanks, one line each, ending in a bare LF.
        QByteArray text;
        QString section;
        for (const Entry &e : entries) {
            if (e.section != section) {
                section = e.section;
                text += '[' + section.toUtf8() + "]\n";
            }
            text += e.key.toUtf8() + '=' + e.value.toUtf8() + '\n';
        }
        return text;
    }

    // The entry `key` ("section/key") of the settings.
    const Setting<QString> *textSetting(const DeploymentSettings &s, const QString &key)
    {
        // Splits e.g. conZub/server into conZub and server; section(u'/', 1) keeps everything
        // after the first slash.
        const QString section = key.section(u'/', 0, 0);
        const QString name = key.section(u'/', 1);
        // Any section other than the three connection sections reads from the top-level entries.
        const ConnectionSettings *c = section == QLatin1String("conZub") ? &s.conZub
                                      : section == QLatin1String("conZubMob") ? &s.conZubMob
                                      : section == QLatin1String("conZubGen") ? &s.conZubGen
                                                                                : nullptr;
        if (c) {
            // Within a connection section, any name other than server, database or user yields the
            // password. The port is not a text setting, so errorReading reads it on its own.
            return name == QLatin1String("server") ? &c->server
                   : name == QLatin1String("database") ? &c->database
                   : name == QLatin1String("user") ? &c->user
                                                    : &c->password;
        }
        // Among the top-level entries, any name not listed yields codePage.
        return name == QLatin1String("soundHost") ? &s.soundHost
               : name == QLatin1String("fanCourierBase") ? &s.fanCourierBase
               : name == QLatin1String("caBundle") ? &s.caBundle
               : name == QLatin1String("dbCaBundle") ? &s.dbCaBundle
                                                      : &s.codePage;
    }

    // The columns of a table that changes the good file's bytes (see loadReplaced()) and reads
    // one entry.
    void addReplacementColumns()
    {
        // Given as bytes, so a row can put in bytes that are not UTF-8, or a NUL.
        QTest::addColumn<QByteArray>("from");  // the first place in the good file that changes
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");  // what reading it raises; %1: the settings file
    }

    // What reading the entry raises; empty when it reads.
    QString errorReading(const DeploymentSettings &s, const QString &key)
    {
        // The port is a Setting of another type than textSetting returns, so it is read here. Any
        // section other than conZub or conZubMob is taken as conZubGen.
        if (key.endsWith(QLatin1String("/port"))) {
            const QString section = key.section(u'/', 0, 0);
            const ConnectionSettings &c = section == QLatin1String("conZub") ? s.conZub : section == QLatin1String("conZubMob") ? s.conZubMob : s.conZubGen;
            // errorOf gives the message the read raises, or an empty string when it reads.
            return errorOf([&] { c.port.value(); });
        }
        return errorOf([&] { textSetting(s, key)->value(); });
    }
}

// The deployment settings file: each entry read as written, and an entry that is missing
// or malformed refused, when it is read, with a message naming it and the file.
class DeploymentSettingsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_caFile;

    // The settings read from the good file with one entry changed: "section/key=value"
    // replaces its value, "section/key" removes it, "+section/key=value" gives it once more.
    DeploymentSettings loadChanged(const QString &change) const
    {
        // Examples: conZub/port=5434 sets the value, conZub/server drops the entry, and
        // +conZub/port=5434 adds a second port line just after the first. The value is everything
        // after the first =, so a=b=c gives b=c. An empty change, or one naming no entry, leaves
        // the good file as it is.
        QList<Entry> entries = goodEntries(m_caFile);
        const bool again = change.startsWith(u'+');
        const QString spec = again ? change.mid(1) : change;
        const QString key = spec.section(u'=', 0, 0);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].section + u'/' + entries[i].key != key)
                continue;
            if (!spec.contains(u'='))
                entries.removeAt(i);
            else if (again)
                entries.insert(i + 1, Entry{entries[i].section, entries[i].key, spec.section(u'=', 1)});
            else
                entries[i].value = spec.section(u'=', 1);
            // Only the first matching entry changes. The loop stops here because a removal or an
            // insertion shifts the later indexes.
            break;
        }
        return loadText(iniText(entries));
    }

    // The settings read from the good file with the first `from` in it replaced by `to`.
    DeploymentSettings loadReplaced(const QByteArray &from, const QByteArray &to) const
    {
        // Only the first `from` changes; e.g. password=zub_pw\n is conZubMob's. A row whose `from`
        // is not in the good file stops the whole run, since it could test nothing.
        QByteArray text = iniText(goodEntries(m_caFile));
        const qsizetype at = text.indexOf(from);
        if (at < 0)
            qFatal("the good settings file holds no \"%s\"", from.constData());
        return loadText(text.replace(at, from.size(), to));
    }

    DeploymentSettings loadText(const QByteArray &text) const
    {
        // Every load rewrites the same wzubawb.ini, truncating what an earlier load left. The file
        // is closed so its bytes are on disk before load() reads them; the expected messages then
        // name this path.
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) < 0)
            qFatal("cannot write the settings file");
        file.close();
        return DeploymentSettings::load(path());
    }

    QString path() const { return m_dir.filePath(QStringLiteral("wzubawb.ini")); }

private slots:
    void initTestCase()
    {
        // Both CA entries of the good file name this file, so it must exist and be readable. It
        // holds a single header line.
        m_caFile = m_dir.filePath(QStringLiteral("ca.crt"));
        QFile ca(m_caFile);
        QVERIFY(ca.open(QIODevice::WriteOnly) && ca.write("-----BEGIN CERTIFICATE-----\n") > 0);
    }

    void goodFileReadsEveryEntry()
    {
        // An empty change matches no entry, so the good file loads as it is.
        const DeploymentSettings s = loadChanged(QString());
        QCOMPARE(s.conZubMob.server.value(), QStringLiteral("127.0.0.1"));
        QCOMPARE(s.conZubGen.port.value(), 5433);
        QCOMPARE(s.conZub.database.value(), QStringLiteral("conzub"));
        QCOMPARE(s.conZub.user.value(), QStringLiteral("zub"));
        QCOMPARE(s.conZub.password.value(), QStringLiteral("zub_pw"));
        QCOMPARE(s.soundHost.value(), QStringLiteral("sounds.example.ro"));
        QCOMPARE(s.fanCourierBase.value(), QStringLiteral("https://fancourier.example.ro"));
        QCOMPARE(s.caBundle.value(), m_caFile);
        QCOMPARE(s.dbCaBundle.value(), m_caFile);
        QCOMPARE(s.codePage.value(), QStringLiteral("WINDOWS-1250"));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");  // %1: the settings file

        // Shared endings of the messages; refused() fills %1 with the file's path.
        const QString notPort = QStringLiteral(" is not a port number from 1 to 65535 (settings file %1)");
        const QString notHost = QStringLiteral(" is not a host name or address with an optional port, such as "
                                               "sounds.example.ro or 10.0.0.5:8443 (settings file %1)");
        const QString notAddress = QStringLiteral(" is not an https or http address, such as https://fancourier.example.ro "
                                                  "(settings file %1)");
        const QString notAscii = QStringLiteral(" does not keep ASCII characters apart from the others, as the program's "
                                                "text files need (WINDOWS-1250, ISO-8859-2 or UTF-8 do) (settings file %1)");

        // Each row gives the change in loadChanged's form, the entry to read and the exact
        // message.
        QTest::newRow("directory server missing") << "conZubMob/server" << "conZubMob/server"
                                                  << "[conZubMob] server is missing (settings file %1)";
        QTest::newRow("company server missing") << "conZub/server" << "conZub/server" << "[conZub] server is missing (settings file %1)";
        QTest::newRow("nomenclature password missing") << "conZubGen/password" << "conZubGen/password"
                                                       << "[conZubGen] password is missing (settings file %1)";
        QTest::newRow("sound host missing") << "services/soundHost" << "services/soundHost"
                                            << "[services] soundHost is missing (settings file %1)";
        QTest::newRow("FanCourier address missing") << "services/fanCourierBase" << "services/fanCourierBase"
                                                    << "[services] fanCourierBase is missing (settings file %1)";
        QTest::newRow("server empty") << "conZubGen/server=" << "conZubGen/server" << "[conZubGen] server is empty (settings file %1)";
        QTest::newRow("server with a blank") << "conZub/server=db host" << "conZub/server"
                                             << "[conZub] server \"db host\" holds a blank or a control character (settings file %1)";
        QTest::newRow("database empty") << "conZub/database=" << "conZub/database" << "[conZub] database is empty (settings file %1)";
        QTest::newRow("user empty") << "conZubMob/user=" << "conZubMob/user" << "[conZubMob] user is empty (settings file %1)";
        // A port must be a whole number from 1 to 65535. An empty value, 0, 65536, a sign and a
        // decimal point are all refused, with the text quoted.
        QTest::newRow("port not a number") << "conZub/port=abc" << "conZub/port" << "[conZub] port \"abc\"" + notPort;
        QTest::newRow("port empty") << "conZubMob/port=" << "conZubMob/port" << "[conZubMob] port \"\"" + notPort;
        QTest::newRow("port zero") << "conZubGen/port=0" << "conZubGen/port" << "[conZubGen] port \"0\"" + notPort;
        QTest::newRow("port too big") << "conZub/port=65536" << "conZub/port" << "[conZub] port \"65536\"" + notPort;
        QTest::newRow("port negative") << "conZub/port=-5432" << "conZub/port" << "[conZub] port \"-5432\"" + notPort;
        QTest::newRow("port with decimals") << "conZub/port=5432.0" << "conZub/port" << "[conZub] port \"5432.0\"" + notPort;
        // The + form writes port twice in [conZub].
        QTest::newRow("port given twice") << "+conZub/port=5434" << "conZub/port"
                                          << "[conZub] port is given more than once (settings file %1)";
        QTest::newRow("sound host empty") << "services/soundHost=" << "services/soundHost"
                                          << "[services] soundHost is empty (settings file %1)";
        // soundHost takes a host or an address with an optional port. A scheme, a path or a port
        // above 65535 is refused.
        QTest::newRow("sound host with a scheme") << "services/soundHost=https://sounds.example.ro" << "services/soundHost"
                                                  << "[services] soundHost \"https://sounds.example.ro\"" + notHost;
        QTest::newRow("sound host with a path") << "services/soundHost=sounds.example.ro/zubSounds" << "services/soundHost"
                                                << "[services] soundHost \"sounds.example.ro/zubSounds\"" + notHost;
        QTest::newRow("sound host port too big") << "services/soundHost=sounds.example.ro:99999" << "services/soundHost"
                                                 << "[services] soundHost \"sounds.example.ro:99999\"" + notHost;
        QTest::newRow("FanCourier address empty") << "services/fanCourierBase=" << "services/fanCourierBase"
                                                  << "[services] fanCourierBase is empty (settings file %1)";
        // The base address must use http or https and carry no query.
        QTest::newRow("FanCourier address without a scheme") << "services/fanCourierBase=fancourier.example.ro"
                                                             << "services/fanCourierBase"
                                                             << "[services] fanCourierBase \"fancourier.example.ro\"" + notAddress;
        QTest::newRow("FanCourier address of another scheme") << "services/fanCourierBase=ftp://fancourier.example.ro"
                                                              << "services/fanCourierBase"
                                                              << "[services] fanCourierBase \"ftp://fancourier.example.ro\"" + notAddress;
        QTest::newRow("FanCourier address with a query") << "services/fanCourierBase=https://fancourier.example.ro?a=1"
                                                         << "services/fanCourierBase"
                                                         << "[services] fanCourierBase \"https://fancourier.example.ro?a=1\"" + notAddress;
        // A CA entry must name an existing readable file; a folder such as /tmp does not count.
        QTest::newRow("CA bundle that does not exist") << "services/caBundle=/nonexistent/ca.crt" << "services/caBundle"
                                                       << "[services] caBundle \"/nonexistent/ca.crt\" names no readable file (settings file %1)";
        QTest::newRow("database CA bundle that is a folder") << "services/dbCaBundle=/tmp" << "services/dbCaBundle"
                                                             << "[services] dbCaBundle \"/tmp\" names no readable file (settings file %1)";
        QTest::newRow("code page unknown") << "files/codePage=WINDOWS-9999" << "files/codePage"
                                           << "[files] codePage \"WINDOWS-9999\" is not a code page known to this system (settings file %1)";
        QTest::newRow("code page empty") << "files/codePage=" << "files/codePage" << "[files] codePage is empty (settings file %1)";
        // A code page name is taken as it stands, so a suffix after the name makes it no name at
        // all.
        QTest::newRow("code page with an iconv suffix") << "files/codePage=WINDOWS-1250//TRANSLIT" << "files/codePage"
                                                        << "[files] codePage \"WINDOWS-1250//TRANSLIT\" is not the name of a code page (settings file %1)";
        // Code pages in which ASCII bytes do not stand for themselves are refused, with the
        // reason: pages of two-byte units, pages that shift, pages with escapes and a page not
        // built on ASCII.
        QTest::newRow("code page of two-byte units") << "files/codePage=UTF-16" << "files/codePage" << "[files] codePage \"UTF-16\"" + notAscii;
        QTest::newRow("code page that shifts") << "files/codePage=UTF-7" << "files/codePage" << "[files] codePage \"UTF-7\"" + notAscii;
        QTest::newRow("code page with escapes") << "files/codePage=ISO-2022-JP" << "files/codePage"
                                                << "[files] codePage \"ISO-2022-JP\"" + notAscii;
        QTest::newRow("code page not ASCII at all") << "files/codePage=IBM037" << "files/codePage" << "[files] codePage \"IBM037\"" + notAscii;
    }
    void refused()
    {
        QFETCH(QString, change);
        QFETCH(QString, key);
        QFETCH(QString, message);
        const DeploymentSettings s = loadChanged(change);
        // message.arg(path()) puts the file's path in for %1.
        QCOMPARE(errorReading(s, key), message.arg(path()));
        // the other entries still read
        QCOMPARE(errorReading(s, key == QLatin1String("services/soundHost") ? QStringLiteral("conZub/server") : QStringLiteral("services/soundHost")),
                 QString());
    }

    // Without a file, what the file must give is refused and says the file is not there; what
    // it may leave out keeps its default.
    void absentFile()
    {
        // absent.ini is never written, so the load finds no file.
        const QString absent = m_dir.filePath(QStringLiteral("absent.ini"));
        const DeploymentSettings s = DeploymentSettings::load(absent);
        const QString missing = QStringLiteral(" is missing (settings file %1, which does not exist)").arg(absent);
        // A sample of the required connection entries. Each message names the entry as [section]
        // key and adds that the file does not exist.
        for (const QString &key : QStringList{"conZubMob/server", "conZubMob/password", "conZubGen/server", "conZub/password"})
            QCOMPARE(errorReading(s, key), QStringLiteral("[%1] %2").arg(key.section(u'/', 0, 0), key.section(u'/', 1)) + missing);
        QCOMPARE(errorReading(s, QStringLiteral("services/soundHost")), QStringLiteral("[services] soundHost") + missing);
        QCOMPARE(errorReading(s, QStringLiteral("services/fanCourierBase")), QStringLiteral("[services] fanCourierBase") + missing);
        // The defaults are port 5432, the databases zub_mob, zub_gen and zub1, the user zub, empty
        // CA bundles and WINDOWS-1250.
        QCOMPARE(s.conZub.port.value(), 5432);
        QCOMPARE(s.conZubMob.database.value(), QStringLiteral("zub_mob"));
        QCOMPARE(s.conZubGen.database.value(), QStringLiteral("zub_gen"));
        QCOMPARE(s.conZub.database.value(), QStringLiteral("zub1"));
        QCOMPARE(s.conZub.user.value(), QStringLiteral("zub"));
        QCOMPARE(s.caBundle.value(), QString());
        QCOMPARE(s.dbCaBundle.value(), QString());
        QCOMPARE(s.codePage.value(), QStringLiteral("WINDOWS-1250"));
    }

    // A value is taken as written: what an INI reader would take for a list, an escape or a
    // comment is part of it; only blanks around it and quotes around all of it go.
    void readAsWritten_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // In these rows, ; , # and a backslash stay in the value, and so does a quote inside it.
        // Quotes around the whole value go and keep the blanks within. Blanks around an unquoted
        // value are trimmed. A trailing slash of the base address is dropped.
        QTest::newRow("password with ; , # and backslash") << "conZub/password=a;b,c #d\\e" << "conZub/password" << "a;b,c #d\\e";
        QTest::newRow("password with a quote inside") << "conZub/password=a\"b" << "conZub/password" << "a\"b";
        QTest::newRow("password with a tab inside") << "conZub/password=a\tb" << "conZub/password" << "a\tb";
        QTest::newRow("password in quotes keeps its blanks") << "conZub/password=\" p w \"" << "conZub/password" << " p w ";
        QTest::newRow("password empty") << "conZub/password=" << "conZub/password" << "";
        QTest::newRow("blanks around a value") << "conZubMob/server=  db.example.ro  " << "conZubMob/server" << "db.example.ro";
        // Entries left out read their defaults, the same as in absentFile.
        QTest::newRow("database left out") << "conZubGen/database" << "conZubGen/database" << "zub_gen";
        QTest::newRow("user left out") << "conZub/user" << "conZub/user" << "zub";
        QTest::newRow("sound host with a port") << "services/soundHost=10.0.0.5:8443" << "services/soundHost" << "10.0.0.5:8443";
        QTest::newRow("sound host IPv6") << "services/soundHost=[::1]:8443" << "services/soundHost" << "[::1]:8443";
        QTest::newRow("FanCourier address with a path") << "services/fanCourierBase=https://127.0.0.1:8443/fancourier"
                                                        << "services/fanCourierBase" << "https://127.0.0.1:8443/fancourier";
        QTest::newRow("FanCourier address ending in a slash") << "services/fanCourierBase=https://127.0.0.1:8443/fancourier/"
                                                              << "services/fanCourierBase" << "https://127.0.0.1:8443/fancourier";
        QTest::newRow("FanCourier address over http") << "services/fanCourierBase=http://fancourier.lan" << "services/fanCourierBase"
                                                      << "http://fancourier.lan";
        QTest::newRow("CA bundle empty") << "services/caBundle=" << "services/caBundle" << "";
        QTest::newRow("database CA bundle left out") << "services/dbCaBundle" << "services/dbCaBundle" << "";
        QTest::newRow("code page ISO-8859-2") << "files/codePage=ISO-8859-2" << "files/codePage" << "ISO-8859-2";
        QTest::newRow("code page UTF-8") << "files/codePage=UTF-8" << "files/codePage" << "UTF-8";
        QTest::newRow("code page left out") << "files/codePage" << "files/codePage" << "WINDOWS-1250";
    }
    void readAsWritten()
    {
        QFETCH(QString, change);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const DeploymentSettings s = loadChanged(change);
        // The read must raise nothing, then give exactly the expected value.
        QCOMPARE(errorReading(s, key), QString());
        QCOMPARE(textSetting(s, key)->value(), value);
    }

    // The file as bytes: a value that is not UTF-8 (a password saved in Windows-1250) and a
    // name written in another case are refused by name, never read as other letters or
    // passed over without a word.
    void notUtf8OrAnotherCase_data()
    {
        addReplacementColumns();
        // %1 is left for the path; otherCase also has %2 for how the file writes the name.
        const QString notUtf8 = QStringLiteral(" is not UTF-8 text: save the settings file in UTF-8 (settings file %1)");
        const QString otherCase = QStringLiteral(" is missing: the file writes it %2, in another case; names are read as "
                                                 "written here (settings file %1)");
        // Each of these rows puts bytes that are not valid UTF-8 into one value. The message is
        // the same whatever the bytes are.
        QTest::newRow("password in Windows-1250") << QByteArray("password=zub_pw\n") << QByteArray("password=par\xE3la\n")
                                                  << "conZubMob/password" << "[conZubMob] password" + notUtf8;
        QTest::newRow("password in quotes, a lone continuation byte")
            << QByteArray("password=zub_pw\n") << QByteArray("password=\"\x80\"\n") << "conZubMob/password"
            << "[conZubMob] password" + notUtf8;
        QTest::newRow("server in Latin-1") << QByteArray("server=127.0.0.1\n") << QByteArray("server=serv\xE9r\n")
                                           << "conZubMob/server" << "[conZubMob] server" + notUtf8;
        QTest::newRow("over-long encoding of '/'") << QByteArray("password=zub_pw\n") << QByteArray("password=a\xC0\xAF\n")
                                                   << "conZubMob/password" << "[conZubMob] password" + notUtf8;
        QTest::newRow("encoded surrogate") << QByteArray("password=zub_pw\n") << QByteArray("password=\xED\xA0\x80\n")
                                           << "conZubMob/password" << "[conZubMob] password" + notUtf8;
        // The codePage text is replaced without its line end, which the good file's last line
        // keeps.
        QTest::newRow("code page, which may be left out") << QByteArray("codePage=WINDOWS-1250")
                                                          << QByteArray("codePage=WINDOWS\xA0" "1250") << "files/codePage"
                                                          << "[files] codePage" + notUtf8;
        // otherCase.arg("%1", …) puts "%1" back for %1 and the file's spelling for %2, so the
        // later arg(path()) fills in the path. Here [Services] leaves soundHost missing, and the
        // message says the file writes [Services] soundHost.
        QTest::newRow("section in another case") << QByteArray("[services]") << QByteArray("[Services]") << "services/soundHost"
                                                 << "[services] soundHost" + otherCase.arg("%1", "[Services] soundHost");
        QTest::newRow("key in another case") << QByteArray("soundHost=") << QByteArray("SoundHost=") << "services/soundHost"
                                             << "[services] soundHost" + otherCase.arg("%1", "[services] SoundHost");
        QTest::newRow("key that may be left out, in another case")
            << QByteArray("codePage=") << QByteArray("CodePage=") << "files/codePage"
            << "[files] codePage" + otherCase.arg("%1", "[files] CodePage");
        QTest::newRow("port in another case") << QByteArray("port=5433") << QByteArray("PORT=5433") << "conZubMob/port"
                                              << "[conZubMob] port" + otherCase.arg("%1", "[conZubMob] PORT");
    }
    void notUtf8OrAnotherCase()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, key);
        QFETCH(QString, message);
        const DeploymentSettings s = loadReplaced(from, to);
        QCOMPARE(errorReading(s, key), message.arg(path()));
        // the entries after it still read
        QCOMPARE(errorReading(s, QStringLiteral("conZub/password")), QString());
    }

    // An entry the file writes in two cases, or whose value holds a control character, is
    // refused by name: what the program reads is never other than what the operator sees.
    void saysOneThingOrRefused_data()
    {
        addReplacementColumns();
        // %2 lists every spelling in the file's order, joined by commas and a final "and".
        const QString twice = QStringLiteral(" is given more than once: the file writes it %2 (settings file %1)");
        const QString control = QStringLiteral(" holds a control character (%2), which a value may not hold (settings file %1)");
        // Adding a Password line after password gives conZubMob's password in two cases.
        QTest::newRow("key in two cases") << QByteArray("password=zub_pw\n") << QByteArray("password=zub_pw\nPassword=new_pw\n")
                                          << "conZubMob/password"
                                          << "[conZubMob] password" + twice.arg("%1", "[conZubMob] password and [conZubMob] Password");
        QTest::newRow("port in two cases, the other first") << QByteArray("port=5433\n") << QByteArray("PORT=5434\nport=5433\n")
                                                            << "conZubMob/port"
                                                            << "[conZubMob] port" + twice.arg("%1", "[conZubMob] PORT and [conZubMob] port");
        QTest::newRow("key that may be left out, in three cases")
            << QByteArray("codePage=WINDOWS-1250\n") << QByteArray("CodePage=UTF-8\ncodePage=WINDOWS-1250\nCODEPAGE=UTF-8\n")
            << "files/codePage" << "[files] codePage" + twice.arg("%1", "[files] CodePage, [files] codePage and [files] CODEPAGE");
        // A [ConZub] block before [services] adds a password that competes with the one in
        // [conZub].
        QTest::newRow("section in two cases") << QByteArray("[services]") << QByteArray("[ConZub]\npassword=new_pw\n[services]")
                                              << "conZub/password"
                                              << "[conZub] password" + twice.arg("%1", "[conZub] password and [ConZub] password");
        // The explicit length of 16 keeps the NUL byte; without it the literal would end at the
        // NUL.
        QTest::newRow("NUL in a password") << QByteArray("password=zub_pw\n") << QByteArray("password=zub\0pw\n", 16)
                                           << "conZubMob/password" << "[conZubMob] password" + control.arg("%1", "\\u0000");
        QTest::newRow("CR inside a value") << QByteArray("password=zub_pw\n") << QByteArray("password=zub\rpw\n")
                                           << "conZubMob/password" << "[conZubMob] password" + control.arg("%1", "\\u000d");
        // In \r\r\n only the last CR belongs to the line end, so the first stays in the value and
        // is refused.
        QTest::newRow("CR before a CR LF line end") << QByteArray("password=zub_pw\n") << QByteArray("password=zub_pw\r\r\n")
                                                    << "conZubMob/password" << "[conZubMob] password" + control.arg("%1", "\\u000d");
        // The control character sits where trimming would remove blanks, and it is refused all the
        // same.
        QTest::newRow("C1 control ending a server, where blanks are trimmed")
            << QByteArray("server=127.0.0.1\n") << QByteArray("server=127.0.0.1\xC2\x85\n") << "conZubMob/server"
            << "[conZubMob] server" + control.arg("%1", "\\u0085");
        // Putting the value in quotes does not let a control character in.
        QTest::newRow("escape in quotes, in a key that may be left out")
            << QByteArray("codePage=WINDOWS-1250") << QByteArray("codePage=\"WINDOWS-1250\x1B\"") << "files/codePage"
            << "[files] codePage" + control.arg("%1", "\\u001b");
    }
    void saysOneThingOrRefused()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, key);
        QFETCH(QString, message);
        const DeploymentSettings s = loadReplaced(from, to);
        QCOMPARE(errorReading(s, key), message.arg(path()));
        // every other entry still reads
        for (const Entry &e : goodEntries(m_caFile)) {
            const QString other = e.section + u'/' + e.key;
            if (other != key)
                QCOMPARE(errorReading(s, other), QString());
        }
    }

    // The CR of a CR LF line end is no part of a value.
    void crLfLineEndsRead()
    {
        // Every \n becomes \r\n, so each line ends in CR LF.
        QByteArray text = iniText(goodEntries(m_caFile));
        const DeploymentSettings s = loadText(text.replace("\n", "\r\n"));
        for (const Entry &e : goodEntries(m_caFile)) {
            const QString key = e.section + u'/' + e.key;
            // The port has no text setting, so here it is only checked to read; its value is
            // checked after the loop.
            if (e.key == QLatin1String("port"))
                QCOMPARE(errorReading(s, key), QString());
            else
                QCOMPARE(textSetting(s, key)->value(), e.value);
        }
        QCOMPARE(s.conZubGen.port.value(), 5433);
    }

    // A file saved as UTF-16 (as some editors save "Unicode" text) is refused as a whole, each
    // entry, required or optional, with the reason.
    void utf16FileRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The good text is decoded from UTF-8, then encoded again as UTF-16 with a byte-order
        // mark, once in each byte order.
        const QString good = QString::fromUtf8(iniText(goodEntries(m_caFile)));
        QTest::newRow("UTF-16 LE") << QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(good));
        QTest::newRow("UTF-16 BE") << QByteArray(QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom)(good));
    }
    void utf16FileRefused()
    {
        QFETCH(QByteArray, text);
        const DeploymentSettings s = loadText(text);
        for (const Entry &e : goodEntries(m_caFile)) {
            // Every entry, whether required or with a default, gives the same reason, naming
            // itself and the file.
            QCOMPARE(errorReading(s, e.section + u'/' + e.key),
                     QStringLiteral("[%1] %2 is not read: the settings file is saved as UTF-16: save it as UTF-8 (settings file %3)")
                         .arg(e.section, e.key, path()));
        }
    }

    // A byte-order mark before the first section, and letters beyond ASCII in UTF-8, read.
    void byteOrderMarkAndUtf8Letters()
    {
        QList<Entry> entries = goodEntries(m_caFile);
        // The last entry is files/codePage.
        entries.last().value = QStringLiteral("ISO-8859-2");
        // Index 4 is conZubMob's password, the fifth entry of the first section.
        entries[4].value = QStringLiteral("parolă Ţ€");
        // The UTF-8 byte-order mark comes before the first [conZubMob] header.
        const DeploymentSettings s = loadText("\xEF\xBB\xBF" + iniText(entries));
        QCOMPARE(s.conZubMob.server.value(), QStringLiteral("127.0.0.1"));
        QCOMPARE(s.conZubMob.password.value(), QStringLiteral("parolă Ţ€"));
        QCOMPARE(s.codePage.value(), QStringLiteral("ISO-8859-2"));
    }

    void portLeftOutIs5432()
    {
        // A port left out gives 5432, and 05432 also reads as 5432, so leading zeros are taken.
        QCOMPARE(loadChanged(QStringLiteral("conZubGen/port")).conZubGen.port.value(), 5432);
        QCOMPARE(loadChanged(QStringLiteral("conZubGen/port=05432")).conZubGen.port.value(), 5432);
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(DeploymentSettingsTest)
#include "tst_deploymentsettings.moc"
