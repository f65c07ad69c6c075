// The statement scanner: any text gives distinct lower-case parameter names, and its rewriting
// holds no parameter any more (read again, it stays as it is, each name now a "$n"). Binding
// refuses exactly the statements that hold both names and a "$n" placeholder. The input also
// fills each form of constant and comment the server knows, written the way the server reads
// it: none of them shows a parameter or a placeholder, and the ":p" and "$2" after it are found.
#include <vector>

#include <QStringList>

#include "platform/core/AppError.h"
#include "platform/db/PgParams.h"
#include "platform/db/PgStatement.h"
#include "tests/fuzz/FuzzCheck.h"

namespace
{
    bool bindRefuses(const PgStatement &statement)
    {
        std::vector<const char *> pointers;
        try {
            PgParams().bind(statement, pointers);
        } catch (const DbError &) {
            return true;
        }
        return false;
    }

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
    const QString placeholder = statement.placeholder();
    FUZZ_CHECK(placeholder.isEmpty() || (placeholder.size() > 1 && placeholder.startsWith(QLatin1Char('$'))));
    FUZZ_CHECK(bindRefuses(statement) == (!names.isEmpty() && !placeholder.isEmpty()));
    PgStatement again;
    again.setSql(QString::fromUtf8(statement.preparedSql()));
    FUZZ_CHECK(again.parameterNames().isEmpty());
    FUZZ_CHECK(again.preparedSql() == statement.preparedSql());
    if (names.isEmpty())
        FUZZ_CHECK(again.placeholder() == placeholder);
    else if (placeholder.isEmpty())
        FUZZ_CHECK(again.placeholder() == QLatin1String("$1"));

    for (const QString &form : wrapped(text)) {
        statement.setSql(QLatin1String("select ") + form + QLatin1String(", :p"));
        FUZZ_CHECK(statement.parameterNames() == QStringList{QStringLiteral("p")});
        FUZZ_CHECK(statement.preparedSql() == (QLatin1String("select ") + form + QLatin1String(", $1")).toUtf8());
        FUZZ_CHECK(statement.placeholder().isEmpty() && !bindRefuses(statement));
        statement.setSql(QLatin1String("select ") + form + QLatin1String(", :p, $2"));
        FUZZ_CHECK(statement.placeholder() == QLatin1String("$2") && bindRefuses(statement));
    }
    return 0;
}
