/*
 * main starts the test normally, or runs as the encoding child when it is given "--encode" and a
 * code page. For each code page the test runs this executable three times: with the inherited
 * locale variables removed, with LC_ALL=C, and with a Romanian UTF-8 locale that initTestCase
 * compiles into a temporary directory. It then compares the bytes from each run with one expected
 * value. When that locale cannot be built, the locale comparison is skipped. A last slot decodes
 * an encoded text within the same process.
 */
#include <clocale>
#include <cstring>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/core/CodePage.h"

// The bytes of a text in a code page do not depend on the locale the program was started with.
// Each locale runs in a child process (this executable with --encode), which takes its locale
// from the environment as the program does.
namespace
{
    // Holds comma-below and cedilla letters, a macron letter, a ligature, the euro sign,
    // typographic quotes and a snowman, so the encoding is tested on characters that each code
    // page may or may not contain.
    const QString kText = QStringLiteral("Ștefan Brașov Țară ş ţ ā ﬁ € „citat” ☃");

    // Child: prints the LC_CTYPE in force, a line break, then the encoded standard input.
    int encodeChild(int argc, char **argv)
    {
        // Constructing QCoreApplication sets the C library locale from the environment, so
        // setlocale below reports the locale that was in force while encoding.
        QCoreApplication app(argc, argv);
        QFile in;
        QFile out;
        // Any non-zero exit makes encodeIn stop the run.
        if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly))
            return 2;
        // readAll returns only after the parent closes its write channel.
        const QString text = QString::fromUtf8(in.readAll());
        out.write(QByteArray(setlocale(LC_CTYPE, nullptr)) + '\n');
        // argv[2] is the code page; main has already checked that there are exactly three
        // arguments.
        out.write(encodeText(text, QString::fromLatin1(argv[2])));
        return 0;
    }
}

class CodePageLocaleTest : public QObject
{
    Q_OBJECT

private:
    // Holds the compiled locale and is removed together with the test object.
    QTemporaryDir m_locales;
    // Set by initTestCase; while false, sameBytesInEveryLocale skips.
    bool m_romanian = false;

    struct Encoded
    {
        QByteArray locale;
        QByteArray bytes;
    };

    // Closing the write channel ends the child's readAll. A child that fails or takes longer than
    // 30 s ends the whole run, with its standard error in the message. Everything before the first
    // line break is the locale name and everything after it is the encoded bytes, so line breaks
    // inside the bytes do no harm.
    Encoded encodeIn(const QProcessEnvironment &env, const QString &codePage)
    {
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--encode"), codePage});
        child.write(kText.toUtf8());
        child.closeWriteChannel();
        if (!child.waitForFinished(30000) || child.exitCode() != 0)
            qFatal("encoding child failed: %s", child.readAllStandardError().constData());
        const QByteArray output = child.readAllStandardOutput();
        const qsizetype eol = output.indexOf('\n');
        return {output.left(eol), output.mid(eol + 1)};
    }

    // Removes LANG, LANGUAGE and every LC_ variable, so a child's locale comes only from what a
    // row inserts.
    static QProcessEnvironment withoutLocale()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : env.keys())
            if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") || name.startsWith(QLatin1String("LC_")))
                env.remove(name);
        return env;
    }

private slots:
    void initTestCase()
    {
        // A Romanian UTF-8 locale compiled for this run (LOCPATH), so that the test does not
        // depend on the locales the machine happens to have generated.
        QProcess localedef;
        // Writes the compiled locale into a directory named ro_RO.UTF-8 inside m_locales, where
        // LOCPATH will point.
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), QStringLiteral("ro_RO"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                         m_locales.filePath(QStringLiteral("ro_RO.UTF-8"))});
        // Success is decided by the compiled LC_CTYPE file existing after a normal exit, not by
        // the exit code.
        m_romanian = localedef.waitForFinished(60000) && localedef.exitStatus() == QProcess::NormalExit
                     && QFile::exists(m_locales.filePath(QStringLiteral("ro_RO.UTF-8/LC_CTYPE")));
    }

    void sameBytesInEveryLocale_data()
    {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QByteArray>("expected");
        // One expected byte string per code page is used for all three locales, because the bytes
        // must not change with the locale.
        QTest::newRow("WINDOWS-1250") << "WINDOWS-1250"
                                      << QByteArray("\xAAtefan Bra\xBAov \xDE\x61r\xE3 \xBA \xFE a fi \x80 \x84\x63itat\x94 ?");
        QTest::newRow("ISO-8859-2") << "ISO-8859-2"
                                    << QByteArray("\xAAtefan Bra\xBAov \xDE\x61r\xE3 \xBA \xFE a fi EUR \"citat\" ?");
    }

    void sameBytesInEveryLocale()
    {
        QFETCH(QString, codePage);
        QFETCH(QByteArray, expected);
        // Without the Romanian locale the test would only compare two environments, so it skips.
        if (!m_romanian)
            QSKIP("localedef cannot build ro_RO.UTF-8 (Debian package \"locales\" missing)");

        QProcessEnvironment unset = withoutLocale();
        QProcessEnvironment c = withoutLocale();
        c.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        QProcessEnvironment romanian = withoutLocale();
        // LOCPATH makes the C library look for locales in the temporary directory.
        romanian.insert(QStringLiteral("LOCPATH"), m_locales.path());
        romanian.insert(QStringLiteral("LC_ALL"), QStringLiteral("ro_RO.UTF-8"));

        const Encoded inUnset = encodeIn(unset, codePage);
        const Encoded inC = encodeIn(c, codePage);
        const Encoded inRomanian = encodeIn(romanian, codePage);
        // Proves the Romanian child really ran in that locale; a child that quietly fell back to
        // another locale would make the byte comparisons meaningless.
        QCOMPARE(inRomanian.locale, QByteArray("ro_RO.UTF-8"));
        QCOMPARE(inUnset.bytes, expected);
        QCOMPARE(inC.bytes, expected);
        QCOMPARE(inRomanian.bytes, expected);
    }

    // After a round trip through WINDOWS-1250 the comma-below letters come back as their cedilla
    // look-alikes, while the other letters stay unchanged.
    void readsBackAsTheLookAlikes()
    {
        QCOMPARE(decodeText(encodeText(QStringLiteral("Ștefan Brașov Țară"), QStringLiteral("WINDOWS-1250")),
                            QStringLiteral("WINDOWS-1250")),
                 QStringLiteral("Ştefan Braşov Ţară"));
    }
};

int main(int argc, char **argv)
{
    // Child mode is checked before any QCoreApplication exists, because encodeChild creates its
    // own.
    if (argc == 3 && std::strcmp(argv[1], "--encode") == 0)
        return encodeChild(argc, argv);
    QCoreApplication app(argc, argv);
    CodePageLocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_codepage_locale.moc"
