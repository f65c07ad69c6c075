#include "platform/core/DeploymentSettings.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

#include "platform/core/AppError.h"
#include "platform/core/CodePage.h"
#include "platform/core/OwnFile.h"

template<typename T>
Setting<T>::Setting(T value)
    : m_value(std::move(value))
{
}

template<typename T>
Setting<T> Setting<T>::refused(const QString &message)
{
    Setting setting;
    setting.m_refusal = message;
    return setting;
}

template<typename T>
const T &Setting<T>::value() const
{
    if (!m_refusal.isEmpty())
        throw AppError(m_refusal);
    return m_value;
}

template<typename T>
bool Setting<T>::isRefused() const
{
    return !m_refusal.isEmpty();
}

template<typename T>
QString Setting<T>::refusal() const
{
    return m_refusal;
}

template class Setting<QString>;
template class Setting<int>;

namespace
{
    // What is wrong with a value as the file gives it; empty when nothing is.
    using Check = std::function<QString(const QString &value)>;

    // The settings file as written. "[section]" opens a section; "key=value" gives a value,
    // taken literally: no escapes, no lists at commas, no comment after it (a password may
    // hold ";", "," or "\"); only the blanks around it and double quotes around all of it
    // are removed. Blank lines and lines starting with ";" or "#" are skipped; lines end at LF
    // or CR LF. The file is UTF-8 text: a value in other bytes (a password saved in
    // Windows-1250) is refused, never read as other letters, and a file saved as UTF-16 has
    // every entry refused. A value holding a control character other than tab (a NUL, which
    // libpq would cut the password at, a CR, a C1 control) is refused. Names are matched as
    // written; one that stands in the file in another case is named in the message, and an
    // entry that the file writes in two cases is refused as given twice, so the file never
    // says two things of one entry.
    class SettingsFile
    {
    public:
        explicit SettingsFile(const QString &path);

        // An entry the file must give.
        Setting<QString> required(const QString &section, const QString &key, const Check &check) const;
        // An entry the file may leave out; `fallback` then.
        Setting<QString> optional(const QString &section, const QString &key, const QString &fallback,
                                  const Check &check) const;
        // A connection's port, 5432 when left out.
        Setting<int> port(const QString &section) const;

    private:
        void readLine(const QByteArray &line, QString &section);
        Setting<QString> read(const QString &section, const QString &key, const std::optional<QString> &fallback,
                              const Check &check) const;
        QString refusal(const QString &section, const QString &key, const QString &problem) const;

        QString m_path;
        QString m_unread;  // why the file gave nothing, when it did not
        QString m_refusedWhole;  // why every entry is refused, when the file is there but not UTF-8 text
        QHash<QString, QString> m_values;  // by "section/key"
        QSet<QString> m_repeated;
        QSet<QString> m_notUtf8;
        QHash<QString, QChar> m_controls;  // "section/key" -> the first control character of its value
        QHash<QString, QStringList> m_writtenAs;  // "section/key" in lower case -> its spellings in the file
    };

    // What may not stand in a value: a control character other than tab (category Cc, so CR
    // and the C1 controls too).
    bool isForbiddenControl(QChar c)
    {
        return c.category() == QChar::Other_Control && c != u'\t';
    }

    // "[section] key", "[a] b and [A] b", "[a] b, [A] b and [a] B".
    QString spellings(const QStringList &names)
    {
        QStringList written;
        for (const QString &name : names)
            written << QStringLiteral("[%1] %2").arg(name.section(u'/', 0, 0), name.section(u'/', 1));
        const QString last = written.takeLast();
        return written.isEmpty() ? last : written.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    }

    SettingsFile::SettingsFile(const QString &path)
        : m_path(path)
    {
        const OwnFileBytes file = readOwnFile(path);
        if (file.missing) {
            m_unread = QStringLiteral("which does not exist");
            return;
        }
        if (!file.problem.isEmpty()) {
            m_unread = QStringLiteral("which cannot be read: ") + file.problem;
            return;
        }
        QByteArray bytes = file.bytes;
        // A file saved as UTF-16 holds no name in UTF-8: it is refused as a whole, by what it is,
        // rather than every entry being called missing.
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
            m_refusedWhole = QStringLiteral("is not read: the settings file is saved as UTF-16: save it as UTF-8");
            return;
        }
        if (bytes.startsWith("\xEF\xBB\xBF"))  // a byte-order mark that some editors write
            bytes.remove(0, 3);
        QString section;
        for (const QByteArray &line : bytes.split('\n'))
            readLine(line, section);
    }

    void SettingsFile::readLine(const QByteArray &bytes, QString &section)
    {
        // Bytes that are not UTF-8 come out as U+FFFD, which no name holds: the line still
        // gives its name, so that its value is refused by name.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The CR of a CR LF line end belongs to no value; any other CR does.
        const QString text = decoder.decode(bytes.endsWith('\r') ? bytes.chopped(1) : bytes);
        const QString line = text.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            return;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            return;
        }
        const qsizetype equals = text.indexOf(u'=');
        if (equals < 0)
            return;
        const QString name = section + u'/' + text.left(equals).trimmed();
        // Looked for before trimming, which would drop a control character at either end unseen.
        const QString written = text.mid(equals + 1);
        QString value = written.trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        if (m_values.contains(name))
            m_repeated.insert(name);
        if (decoder.hasError())
            m_notUtf8.insert(name);
        const auto control = std::find_if(written.cbegin(), written.cend(), isForbiddenControl);
        if (control != written.cend() && !m_controls.contains(name))
            m_controls.insert(name, *control);
        m_values.insert(name, value);
        QStringList &spelled = m_writtenAs[name.toLower()];
        if (!spelled.contains(name))
            spelled << name;
    }

    Setting<QString> SettingsFile::required(const QString &section, const QString &key, const Check &check) const
    {
        return read(section, key, std::nullopt, check);
    }

    Setting<QString> SettingsFile::optional(const QString &section, const QString &key, const QString &fallback,
                                            const Check &check) const
    {
        return read(section, key, fallback, check);
    }

    Setting<int> SettingsFile::port(const QString &section) const
    {
        const Setting<QString> text = read(section, QStringLiteral("port"), QStringLiteral("5432"), [](const QString &value) {
            const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
            const int port = digits ? value.toInt() : 0;
            return port >= 1 && port <= 65535 ? QString() : u'"' + value + QStringLiteral("\" is not a port number from 1 to 65535");
        });
        if (text.isRefused())
            return Setting<int>::refused(text.refusal());
        return text.value().toInt();
    }

    Setting<QString> SettingsFile::read(const QString &section, const QString &key, const std::optional<QString> &fallback,
                                        const Check &check) const
    {
        if (!m_refusedWhole.isEmpty())
            return Setting<QString>::refused(refusal(section, key, m_refusedWhole));
        const QString name = section + u'/' + key;
        const QStringList writtenAs = m_writtenAs.value(name.toLower());
        // Written in two cases, the entry would say two things, and only one of them would count.
        if (writtenAs.size() > 1 && writtenAs.contains(name)) {
            return Setting<QString>::refused(
                refusal(section, key, QStringLiteral("is given more than once: the file writes it ") + spellings(writtenAs)));
        }
        if (m_repeated.contains(name))
            return Setting<QString>::refused(refusal(section, key, QStringLiteral("is given more than once")));
        const auto found = m_values.constFind(name);
        if (found == m_values.cend()) {
            // Written in another case, the entry would be passed over without a word.
            if (!writtenAs.isEmpty()) {
                const QString problem = QStringLiteral("is missing: the file writes it %1, in another case; names are "
                                                       "read as written here")
                                            .arg(spellings(writtenAs));
                return Setting<QString>::refused(refusal(section, key, problem));
            }
            if (fallback)
                return *fallback;
            return Setting<QString>::refused(refusal(section, key, QStringLiteral("is missing")));
        }
        if (m_notUtf8.contains(name))
            return Setting<QString>::refused(
                refusal(section, key, QStringLiteral("is not UTF-8 text: save the settings file in UTF-8")));
        const auto control = m_controls.constFind(name);
        if (control != m_controls.cend()) {
            const QString shown = QString::asprintf("\\u%04x", unsigned(control->unicode()));
            return Setting<QString>::refused(
                refusal(section, key, QStringLiteral("holds a control character (%1), which a value may not hold").arg(shown)));
        }
        const QString problem = check(*found);
        if (!problem.isEmpty())
            return Setting<QString>::refused(refusal(section, key, problem));
        return *found;
    }

    QString SettingsFile::refusal(const QString &section, const QString &key, const QString &problem) const
    {
        QString file = QStringLiteral("settings file ") + QDir::toNativeSeparators(m_path);
        if (!m_unread.isEmpty())
            file += QStringLiteral(", ") + m_unread;
        return QStringLiteral("[%1] %2 %3 (%4)").arg(section, key, problem, file);
    }

    QString quoted(const QString &value)
    {
        return u'"' + value + u'"';
    }

    bool holdsBlankOrControl(const QString &value)
    {
        return std::any_of(value.begin(), value.end(), [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
    }

    QString noProblem(const QString &)
    {
        return QString();
    }

    // A database, user or server name.
    QString nameProblem(const QString &value)
    {
        if (value.isEmpty())
            return QStringLiteral("is empty");
        return holdsBlankOrControl(value) ? quoted(value) + QStringLiteral(" holds a blank or a control character") : QString();
    }

    // The sound host: a host name or address with an optional port, put between "https://"
    // and "/zubSounds/".
    QString hostWithPortProblem(const QString &value)
    {
        if (value.isEmpty())
            return QStringLiteral("is empty");
        const QUrl url(QStringLiteral("https://") + value, QUrl::StrictMode);
        const bool good = !holdsBlankOrControl(value) && url.isValid() && !url.host().isEmpty() && url.path().isEmpty()
                          && !url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty();
        return good ? QString()
                    : quoted(value) + QStringLiteral(" is not a host name or address with an optional port, such as "
                                                     "sounds.example.ro or 10.0.0.5:8443");
    }

    // A base address that paths are appended to.
    QString serviceAddressProblem(const QString &value)
    {
        if (value.isEmpty())
            return QStringLiteral("is empty");
        const QUrl url(value, QUrl::StrictMode);
        const bool good = !holdsBlankOrControl(value) && url.isValid()
                          && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
                          && !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty();
        return good ? QString()
                    : quoted(value) + QStringLiteral(" is not an https or http address, such as https://fancourier.example.ro");
    }

    // An optional file; empty names none.
    QString readableFileProblem(const QString &value)
    {
        if (value.isEmpty())
            return QString();
        const QFileInfo file(value);
        return file.isFile() && file.isReadable() ? QString() : quoted(value) + QStringLiteral(" names no readable file");
    }

    // A code page in which the import file keeps its commas, quotes and line ends.
    QString codePageProblem(const QString &value)
    {
        if (value.isEmpty())
            return QStringLiteral("is empty");
        // iconv suffixes such as "//TRANSLIT" would make the bytes depend on the process's locale
        if (value.contains(u'/') || holdsBlankOrControl(value))
            return quoted(value) + QStringLiteral(" is not the name of a code page");
        try {
            if (!keepsAsciiApart(value))
                return quoted(value) + QStringLiteral(" does not keep ASCII characters apart from the others, as the "
                                                      "program's text files need (WINDOWS-1250, ISO-8859-2 or UTF-8 do)");
        } catch (const AppError &) {
            return quoted(value) + QStringLiteral(" is not a code page known to this system");
        }
        return QString();
    }

    ConnectionSettings readConnection(const SettingsFile &file, const QString &section, const QString &defaultDatabase)
    {
        ConnectionSettings c;
        c.server = file.required(section, QStringLiteral("server"), nameProblem);
        c.port = file.port(section);
        c.database = file.optional(section, QStringLiteral("database"), defaultDatabase, nameProblem);
        c.user = file.optional(section, QStringLiteral("user"), QStringLiteral("zub"), nameProblem);
        c.password = file.required(section, QStringLiteral("password"), noProblem);
        return c;
    }

    std::optional<DeploymentSettings> &currentSettings()
    {
        static std::optional<DeploymentSettings> settings;
        return settings;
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
    const SettingsFile file(filePath);
    DeploymentSettings s;
    s.conZub = readConnection(file, QStringLiteral("conZub"), QStringLiteral("zub1"));
    s.conZubMob = readConnection(file, QStringLiteral("conZubMob"), QStringLiteral("zub_mob"));
    s.conZubGen = readConnection(file, QStringLiteral("conZubGen"), QStringLiteral("zub_gen"));
    const QString services = QStringLiteral("services");
    s.soundHost = file.required(services, QStringLiteral("soundHost"), hostWithPortProblem);
    s.fanCourierBase = file.required(services, QStringLiteral("fanCourierBase"), serviceAddressProblem);
    // Paths are appended with their own "/": a base written with one at its end means the same.
    if (!s.fanCourierBase.isRefused()) {
        QString base = s.fanCourierBase.value();
        while (base.endsWith(u'/'))
            base.chop(1);
        s.fanCourierBase = base;
    }
    s.caBundle = file.optional(services, QStringLiteral("caBundle"), QString(), readableFileProblem);
    s.dbCaBundle = file.optional(services, QStringLiteral("dbCaBundle"), QString(), readableFileProblem);
    s.codePage = file.optional(QStringLiteral("files"), QStringLiteral("codePage"), QStringLiteral("WINDOWS-1250"), codePageProblem);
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
