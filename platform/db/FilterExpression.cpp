/*
 * Parses and evaluates a one-condition row filter: an optional not, a field, then like 'pattern',
 * = 'text', = 'text*', or = null, true, false or a number. parse runs a Lexer over the text, finds
 * the field through FilterSource, and records a Kind with its literal, an optional typed literal
 * (a date-time or a double) and an ASCII copy of the literal. matches applies the condition to one
 * row. On string columns a prefix test first tries the source's raw UTF-8 text through
 * testPrefixOfServerText and asciiPrefix; otherwise it falls back to test on the row's value, and
 * the negation is applied last.
 */
#include "platform/db/FilterExpression.h"

#include <QLocale>
#include <QRegularExpression>

#include "platform/core/AppError.h"

namespace
{
    // Reads tokens from the front of the text and keeps only a position; each reading method skips
    // blanks first. m_text is a reference, so the text must outlive the lexer, as it does inside
    // parse.
    class Lexer
    {
    public:
        explicit Lexer(const QString &text) : m_text(text) {}

        void skipBlanks()
        {
            while (m_pos < m_text.size() && m_text[m_pos].isSpace())
                ++m_pos;
        }
        bool atEnd() { skipBlanks(); return m_pos >= m_text.size(); }

        // A name or keyword; empty when none stands here.
        QString word()
        {
            skipBlanks();
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_' || m_text[m_pos] == u'.'))
                ++m_pos;
            return m_text.mid(start, m_pos - start);
        }
        // Compares a whole word case-insensitively, so notes is not taken for not; on a mismatch
        // the position is restored, so the same word can then be read as a name.
        bool keyword(QStringView kw)
        {
            const qsizetype save = m_pos;
            if (word().compare(kw, Qt::CaseInsensitive) == 0)
                return true;
            m_pos = save;
            return false;
        }
        bool symbol(QChar c)
        {
            skipBlanks();
            if (m_pos < m_text.size() && m_text[m_pos] == c) {
                ++m_pos;
                return true;
            }
            return false;
        }
        // Reads a single-quoted literal into out, where two quotes in a row stand for one: 'it''s'
        // gives it's. Returns false when no quote stands here or the closing quote is missing.
        bool quoted(QString &out)
        {
            skipBlanks();
            if (m_pos >= m_text.size() || m_text[m_pos] != u'\'')
                return false;
            ++m_pos;
            out.clear();
            while (m_pos < m_text.size()) {
                const QChar c = m_text[m_pos++];
                if (c == u'\'') {
                    if (m_pos < m_text.size() && m_text[m_pos] == u'\'') {
                        out += c;
                        ++m_pos;
                        continue;
                    }
                    return true;
                }
                out += c;
            }
            return false;  // no closing quote
        }

    private:
        const QString &m_text;
        qsizetype m_pos = 0;
    };

    [[noreturn]] void invalid(const QString &text)
    {
        throw DbError(QStringLiteral("Invalid filter expression: %1").arg(text));
    }

    // A date (or date and time) as the process's short formats write it. Two-digit years are
    // placed within fifty years of today, so that a date written with the locale's short
    // format reads back as the same date.
    QDateTime readLocaleDateTime(const QString &text)
    {
        const QLocale locale;
        const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
        // The short date-and-time format is tried first; a text holding only a date falls back to
        // the short date format and means the start of that day.
        QDateTime dt = locale.toDateTime(text, locale.dateTimeFormat(QLocale::ShortFormat));
        if (!dt.isValid())
            dt = locale.toDate(text, dateFormat).startOfDay();
        if (dt.isValid() && !dateFormat.contains(QLatin1String("yyyy"))) {
            // With base 1974, a two-digit 30 gives 1900 + 30 = 1930, which is below base and so
            // becomes 2030, while 80 gives 1980 and stays; years land in base to base + 99.
            const int base = QDate::currentDate().year() - 50;
            int year = base - base % 100 + dt.date().year() % 100;
            if (year < base)
                year += 100;
            dt = dt.addYears(year - dt.date().year());
        }
        return dt;
    }
}

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString &text, const FilterSource &source)
{
    auto expr = std::unique_ptr<FilterExpression>(new FilterExpression);
    Lexer lex(text);
    // A leading not is only recorded here; matches inverts the result at the very end.
    expr->m_negate = lex.keyword(u"not");
    const QString name = lex.word();
    if (name.isEmpty())
        invalid(text);
    expr->m_column = source.filterFieldIndex(name);
    if (expr->m_column < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    const FieldType type = source.filterFieldType(expr->m_column);

    if (lex.keyword(u"like")) {
        if (!lex.quoted(expr->m_literal))
            invalid(text);
        expr->m_kind = Kind::Like;
        // The literal is a plain prefix only when its first wildcard is a single trailing %: 'ab%'
        // becomes the prefix ab, while 'a%b%', 'ab_' or 'ab' go to likeMatch. With no wildcard
        // indexOf gives -1, which equals size() - 1 only for an empty literal, and endsWith then
        // fails.
        const qsizetype firstWild = expr->m_literal.indexOf(QRegularExpression(QStringLiteral("[%_]")));
        expr->m_simplePrefix = firstWild == expr->m_literal.size() - 1 && expr->m_literal.endsWith(u'%');
        if (expr->m_simplePrefix)
            expr->m_literal.chop(1);
    } else if (lex.symbol(u'=')) {
        QString literal;
        if (lex.quoted(literal)) {
            expr->m_literal = literal;
            // On a date or date-time column, the quoted text is read as a locale date and compared
            // as one; a trailing * has no prefix meaning there.
            if (type == FieldType::Date || type == FieldType::DateTime) {
                const QDateTime dt = readLocaleDateTime(literal);
                if (!dt.isValid())
                    throw DbError(QStringLiteral("'%1' is not a valid date").arg(literal));
                expr->m_typedLiteral = dt;
                expr->m_kind = Kind::Equals;
            } else if (literal.endsWith(u'*')) {
                expr->m_literal.chop(1);
                expr->m_kind = Kind::Prefix;
            } else {
                expr->m_kind = Kind::Equals;
            }
        } else {
            const QString value = lex.word();
            if (value.compare(u"null", Qt::CaseInsensitive) == 0) {
                expr->m_kind = Kind::IsNull;
            } else if (value.compare(u"true", Qt::CaseInsensitive) == 0 || value.compare(u"false", Qt::CaseInsensitive) == 0) {
                expr->m_kind = Kind::EqualsBool;
                expr->m_bool = value.compare(u"true", Qt::CaseInsensitive) == 0;
            } else {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (!ok)
                    invalid(text);
                expr->m_kind = Kind::Equals;
                expr->m_literal = value;
                expr->m_typedLiteral = number;
            }
        }
    } else {
        invalid(text);
    }
    // Text left after the condition, such as a second condition, makes the whole expression
    // invalid.
    if (!lex.atEnd())
        invalid(text);
    // The ASCII copy lets asciiPrefix compare raw server bytes without decoding them; an empty
    // literal counts as ASCII.
    bool ascii = true;
    for (QChar c : std::as_const(expr->m_literal))
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        expr->m_asciiLiteral = expr->m_literal.toLatin1();
    expr->m_literalIsAscii = ascii;
    return expr;
}

bool FilterExpression::matches(const FilterSource &source, int rawRow, bool caseInsensitive) const
{
    bool result = false;
    // When the fast path gives no answer, the row's value is fetched and tested. Both paths give
    // false on a null, so a negated prefix test matches null rows.
    if (!testPrefixOfServerText(source, rawRow, caseInsensitive, result))
        result = test(source.filterValue(rawRow, m_column), caseInsensitive);
    return m_negate ? !result : result;
}

bool FilterExpression::testPrefixOfServerText(const FilterSource &source, int rawRow, bool caseInsensitive, bool &result) const
{
    // The filter window's keystrokes test a text column's prefix on every row: read only as
    // much of the server's text as the prefix can cover, without building a value.
    const bool prefix = m_kind == Kind::Prefix || (m_kind == Kind::Like && m_simplePrefix);
    // Returning false means no answer, and the caller falls back to test.
    if (!prefix || source.filterFieldType(m_column) != FieldType::String)
        return false;
    const char *data = nullptr;
    int length = 0;
    bool isNull = false;
    if (!source.filterServerText(rawRow, m_column, data, length, isNull))
        return false;
    if (isNull) {
        result = false;
        return true;
    }
    // asciiPrefix may also decline, when the text's leading bytes are not ASCII; the head is then
    // decoded instead.
    if (m_literalIsAscii && asciiPrefix(data, length, caseInsensitive, result))
        return true;
    // A UTF-16 unit takes at most three UTF-8 bytes (a surrogate pair four for two units), so
    // this many bytes hold at least as many units as the prefix has; a sequence cut at the
    // end decodes after them.
    const qsizetype bytes = qMin<qsizetype>(length, 3 * m_literal.size() + 3);
    // For a prefix of 4 units, at most 3 * 4 + 3 = 15 bytes are decoded, however long the text is.
    const QString head = QString::fromUtf8(data, bytes);
    result = head.startsWith(m_literal, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return true;
}

bool FilterExpression::asciiPrefix(const char *data, int length, bool caseInsensitive, bool &result) const
{
    // Where the text's first bytes are ASCII like the prefix, they are its first characters and
    // compare byte by byte (ASCII letters fold to their ASCII lower case). Anything else: no answer.
    const qsizetype n = m_asciiLiteral.size();
    const qsizetype scan = qMin<qsizetype>(n, length);
    // Only the bytes the prefix covers are checked; a non-ASCII byte among them declines and
    // leaves the decoded comparison to decide.
    for (qsizetype i = 0; i < scan; ++i)
        if (uchar(data[i]) >= 0x80)
            return false;
    // Every byte scanned here is ASCII, so a text shorter than the prefix cannot start with it: ab
    // against the prefix abc is false.
    if (length < n) {
        result = false;
        return true;
    }
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    for (qsizetype i = 0; i < n; ++i) {
        const char a = data[i];
        const char b = m_asciiLiteral[i];
        if (caseInsensitive ? lower(a) != lower(b) : a != b) {
            result = false;
            return true;
        }
    }
    result = true;
    return true;
}

bool FilterExpression::test(const QVariant &value, bool caseInsensitive) const
{
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // IsNull is the only kind a null value can satisfy; every other kind is false on null.
    if (m_kind == Kind::IsNull)
        return value.isNull();
    if (value.isNull())
        return false;
    switch (m_kind) {
    case Kind::EqualsBool:
        return variantAsBoolean(value) == m_bool;
    case Kind::Like: {
        // A value that is not a string is compared through variantAsText, so a number column can
        // still be matched with like.
        const QString text = value.typeId() == QMetaType::QString ? value.toString() : variantAsText(value);
        if (m_simplePrefix)
            return text.startsWith(m_literal, cs);
        return likeMatch(text, m_literal, cs);
    }
    case Kind::Prefix: {
        const QString text = value.typeId() == QMetaType::QString ? value.toString() : variantAsText(value);
        return text.startsWith(m_literal, cs);
    }
    case Kind::Equals:
        // A literal that carries a time of day other than midnight never equals a date-only value;
        // every other value is compared as a date-time.
        if (m_typedLiteral.typeId() == QMetaType::QDateTime) {
            const QDateTime lit = m_typedLiteral.toDateTime();
            if (value.typeId() == QMetaType::QDate)
                return lit.time() == QTime(0, 0) && value.toDate() == lit.date();
            return value.toDateTime() == lit;
        }
        // Numbers compare as doubles, so a literal 1.50 equals a stored 1.5.
        if (m_typedLiteral.typeId() == QMetaType::Double)
            return value.toDouble() == m_typedLiteral.toDouble();
        // Anything else compares as whole text, under the caller's case sensitivity.
        return QString::compare(value.typeId() == QMetaType::QString ? value.toString() : variantAsText(value), m_literal, cs) == 0;
    case Kind::IsNull:
        break;
    }
    return false;
}

bool FilterExpression::likeMatch(QStringView text, QStringView pattern, Qt::CaseSensitivity cs)
{
    // Iterative matcher with backtracking on the last '%'.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    auto same = [cs](QChar a, QChar b) { return cs == Qt::CaseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded(); };
    while (t < text.size()) {
        // _ takes any one character; any other pattern character except % must equal the text's
        // character, after case folding when case-insensitive.
        if (p < pattern.size() && (pattern[p] == u'_' || (pattern[p] != u'%' && same(pattern[p], text[t])))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            // At a %, the places in pattern and text are recorded and the % first matches nothing.
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            // On a mismatch after a %, that % takes one more text character and matching resumes
            // just after it. For example, a%c against abc: c fails on b, so the % takes b, and c
            // then matches c.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing % signs match the empty rest, so ab%% matches ab.
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}
