/*
 * Decides whether SQL text is a single SELECT. codeOnly first turns each quoted string, bracketed
 * or backquoted name and comment into one blank. isSingleSelect then looks only at what remains
 * for a ";" and the leading keyword.
 */
#include "platform/report/SqlCheck.h"

namespace platform::report {

namespace {

// The text with its quoted parts, bracketed names and comments blanked out, so
// that a ";" or a keyword inside them is not seen.
QString codeOnly(const QString& sql)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A quote or bracket runs to its closing character; an unclosed one runs to the end of the
        // text.
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            while (j < n && sql[j] != close)
                ++j;
            out += u' ';
            i = j;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The loop stops on the newline, and the for loop's increment then skips it, so the
            // comment and its newline become one blank.
            while (i < n && sql[i] != u'\n')
                ++i;
            out += u' ';
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment blanks the rest of the text.
            i = end < 0 ? n : end + 1;
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

bool isSingleSelect(const QString& sql)
{
    const QString code = codeOnly(sql);
    const qsizetype semicolon = code.indexOf(u';');
    // Only blanks may follow the first ";". For example, "select 1; select 2" is rejected, while
    // "select 1; -- fine" is accepted.
    if (semicolon >= 0 && !code.mid(semicolon + 1).trimmed().isEmpty())
        return false;
    QString head = code.left(semicolon < 0 ? code.size() : semicolon).trimmed();
    // Opening parentheses are skipped, so "((select x))" counts.
    while (head.startsWith(u'('))
        head = head.mid(1).trimmed();
    // SELECT must be a whole word: "selected" fails, while "select*" passes.
    return head.left(6).compare(QLatin1String("select"), Qt::CaseInsensitive) == 0
        && (head.size() == 6 || !head[6].isLetterOrNumber());
}

} // namespace platform::report
