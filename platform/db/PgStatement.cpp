#include "platform/db/PgStatement.h"

namespace
{
    bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
    bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    // The server's identifiers and key words start with a letter, '_' or any character beyond
    // ASCII, and go on with those, digits and '$'. Dollar-quote tags are alike, without '$'.
    bool isIdentifierStart(QChar c) { return isAsciiLetter(c) || c == u'_' || c.unicode() >= 0x80; }
    bool isIdentifierPart(QChar c) { return isIdentifierStart(c) || isDigit(c) || c == u'$'; }
    bool isTagPart(QChar c) { return isIdentifierStart(c) || isDigit(c); }
    // Parameter names.
    bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
    bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

    // The tokens of a statement in which a colon is no parameter, found the way the server's
    // lexer finds them. An unterminated one runs to the end of the text.
    class Lexer
    {
    public:
        explicit Lexer(QStringView sql)
            : m_sql(sql)
            , m_size(sql.size())
        {
        }

        // The end of the token that starts at i: a word, a string constant, a quoted identifier,
        // a comment, or else the one character at i.
        qsizetype tokenEnd(qsizetype i) const
        {
            const QChar c = m_sql[i];
            if (isIdentifierStart(c)) {
                qsizetype end = i + 1;
                while (end < m_size && isIdentifierPart(m_sql[end]))
                    ++end;
                // E'...' holds backslash escapes; in any longer word the 'e' is just a letter.
                if (end == i + 1 && (c == u'e' || c == u'E') && at(end, u'\''))
                    return stringEnd(end, true);
                return end;
            }
            if (c == u'\'')
                return stringEnd(i, false);
            if (c == u'"')
                return quotedIdentifierEnd(i);
            if (c == u'$')
                return dollarQuoteEnd(i);
            if (startsLineComment(i))
                return lineCommentEnd(i);
            if (c == u'/' && at(i + 1, u'*'))
                return blockCommentEnd(i);
            return i + 1;
        }

    private:
        bool at(qsizetype i, QChar c) const { return i < m_size && m_sql[i] == c; }
        bool isLineEnd(qsizetype i) const { return at(i, u'\n') || at(i, u'\r'); }
        bool isHorizontalSpace(qsizetype i) const { return at(i, u' ') || at(i, u'\t') || at(i, u'\f'); }
        bool startsLineComment(qsizetype i) const { return at(i, u'-') && at(i + 1, u'-'); }

        // From an opening quote: quotes are doubled inside; in an E'' constant a backslash also
        // escapes the character after it. A constant continued by another after a line break
        // (blanks and line comments between) is one constant, read with the same rules.
        qsizetype stringEnd(qsizetype quote, bool backslashEscapes) const
        {
            for (;;) {
                qsizetype i = quote + 1;
                for (; i < m_size; ++i) {
                    if (backslashEscapes && m_sql[i] == u'\\')
                        ++i;
                    else if (m_sql[i] == u'\'' && at(i + 1, u'\''))
                        ++i;
                    else if (m_sql[i] == u'\'')
                        break;
                }
                if (i >= m_size)
                    return m_size;
                quote = continuationQuote(i + 1);
                if (quote < 0)
                    return i + 1;
            }
        }

        // The quote that continues a string constant ended just before i, or -1.
        qsizetype continuationQuote(qsizetype i) const
        {
            for (;;) {
                if (isHorizontalSpace(i))
                    ++i;
                else if (startsLineComment(i))
                    i = lineCommentEnd(i);
                else
                    break;
            }
            if (!isLineEnd(i))
                return -1;
            for (;;) {
                if (isHorizontalSpace(i) || isLineEnd(i))
                    ++i;
                else if (startsLineComment(i) && isLineEnd(lineCommentEnd(i)))
                    i = lineCommentEnd(i);
                else
                    break;
            }
            return at(i, u'\'') ? i : -1;
        }

        qsizetype quotedIdentifierEnd(qsizetype quote) const
        {
            for (qsizetype i = quote + 1; i < m_size; ++i) {
                if (m_sql[i] != u'"')
                    continue;
                if (!at(i + 1, u'"'))
                    return i + 1;
                ++i;
            }
            return m_size;
        }

        // "$$" or "$tag$" opens a constant that the same delimiter closes; any other '$' (as in
        // "$1") is one character. A '$' inside a word never gets here: the word takes it.
        qsizetype dollarQuoteEnd(qsizetype dollar) const
        {
            qsizetype i = dollar + 1;
            if (i < m_size && isIdentifierStart(m_sql[i]))
                while (i < m_size && isTagPart(m_sql[i]))
                    ++i;
            if (!at(i, u'$'))
                return dollar + 1;
            const QStringView delimiter = m_sql.mid(dollar, i + 1 - dollar);
            const qsizetype close = m_sql.indexOf(delimiter, i + 1);
            return close < 0 ? m_size : close + delimiter.size();
        }

        // Up to the line end, which is not part of the comment.
        qsizetype lineCommentEnd(qsizetype i) const
        {
            while (i < m_size && !isLineEnd(i))
                ++i;
            return i;
        }

        // Block comments nest.
        qsizetype blockCommentEnd(qsizetype i) const
        {
            int depth = 0;
            while (i < m_size) {
                if (m_sql[i] == u'/' && at(i + 1, u'*')) {
                    ++depth;
                    i += 2;
                } else if (m_sql[i] == u'*' && at(i + 1, u'/')) {
                    i += 2;
                    if (--depth == 0)
                        return i;
                } else {
                    ++i;
                }
            }
            return m_size;
        }

        QStringView m_sql;
        qsizetype m_size;
    };
}

void PgStatement::setSql(const QString &sql)
{
    m_sql = sql;
    m_names.clear();
    m_placeholder.clear();
    QString out;
    out.reserve(sql.size());
    const Lexer lexer(sql);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        if (sql[i] == u':' && i + 1 < n && sql[i + 1] == u':') {
            out += QStringLiteral("::");
            i += 2;
            continue;
        }
        if (sql[i] == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && isNamePart(sql[end]))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1).toLower();
            qsizetype index = m_names.indexOf(name);
            if (index < 0) {
                m_names.append(name);
                index = m_names.size() - 1;
            }
            // Glued to a word or a '$' before it, "$n" would read as part of that word or as a
            // dollar quote: a blank keeps it a parameter.
            if (!out.isEmpty() && isIdentifierPart(out.back()))
                out += u' ';
            out += u'$' + QString::number(index + 1);
            i = end;
            continue;
        }
        const qsizetype end = lexer.tokenEnd(i);
        // A '$' standing alone before digits: the server's "$n" (inside a word it is part of it).
        if (end == i + 1 && sql[i] == u'$' && i + 1 < n && isDigit(sql[i + 1]) && m_placeholder.isEmpty()) {
            qsizetype digits = i + 1;
            while (digits < n && isDigit(sql[digits]))
                ++digits;
            m_placeholder = sql.mid(i, digits - i);
        }
        out += QStringView(sql).mid(i, end - i);
        i = end;
    }
    m_prepared = out.toUtf8();
}
