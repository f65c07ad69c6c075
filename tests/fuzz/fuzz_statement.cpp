// The statement scanner: any text gives distinct lower-case parameter names, and its rewriting
// holds no parameter any more (read again, it stays as it is). The input also fills each form of
// constant and comment the server knows, written the way the server reads it: none of them shows
// a parameter, and the ":p" after it is found.
#include <QStringList>

#include "platform/db/PgStatement.h"
#include "tests/fuzz/FuzzCheck.h"

namespace
{
    // The input's text inside each form: E'' escapes its backslashes and quotes, the others
    // double their quote; a form the text cannot be put in is left out.
    QStringList wrapped(const QString &text)
    {
        QString doubled = text;
        doubled.replace(QLatin1Char('\''), QLatin1String("''"));
        QString escaped = text;
        escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        QString identifier = text;
        identifier.replace(QLatin1Char('"'), QLatin1String("\"\""));
        QString oneLine = text;
        oneLine.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        QString noStars = text;
        noStars.remove(QLatin1Char('*'));

        QStringList forms{
            QLatin1Char('\'') + doubled + QLatin1Char('\''),
            QLatin1String("E'") + escaped + QLatin1Char('\''),
            QLatin1String("e'x'\n -- c\n'") + escaped + QLatin1Char('\''),
            QLatin1String("U&'") + doubled + QLatin1Char('\''),
            QLatin1Char('"') + identifier + QLatin1Char('"'),
            QLatin1String("-- ") + oneLine + QLatin1Char('\n'),
            QLatin1String("/* /* ") + noStars + QLatin1String(" */ ") + noStars + QLatin1String(" */"),
        };
        for (const QString &tag : {QString(), QStringLiteral("q_1")}) {
            const QString delimiter = QLatin1Char('$') + tag + QLatin1Char('$');
            if ((text + delimiter).indexOf(delimiter) == text.size())
                forms << delimiter + text + delimiter;
        }
        return forms;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Reading the rewriting back from UTF-8 would drop a leading byte order mark.
    while (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    PgStatement statement;
    statement.setSql(text);
    const QStringList names = statement.parameterNames();
    for (const QString &name : names) {
        FUZZ_CHECK(!name.isEmpty() && name == name.toLower());
        FUZZ_CHECK(names.count(name) == 1);
    }
    PgStatement again;
    again.setSql(QString::fromUtf8(statement.preparedSql()));
    FUZZ_CHECK(again.parameterNames().isEmpty());
    FUZZ_CHECK(again.preparedSql() == statement.preparedSql());

    for (const QString &form : wrapped(text)) {
        statement.setSql(QLatin1String("select ") + form + QLatin1String(", :p"));
        FUZZ_CHECK(statement.parameterNames() == QStringList{QStringLiteral("p")});
        FUZZ_CHECK(statement.preparedSql() == (QLatin1String("select ") + form + QLatin1String(", $1")).toUtf8());
    }
    return 0;
}
