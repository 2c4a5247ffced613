/*
 * Sorts each statement by its first word into three flags (changes the catalogue, writes rows,
 * only reads) that the connection and Statement consult around a run, and builds the error for a
 * run whose values do not match its placeholders.
 */
#include "platform/db/Cursor.h"

#include "platform/errors/Error.h"

#include <QRegularExpression>

namespace platform::db {

Cursor::Cursor(QString sql)
    : m_sql(std::move(sql))
{
    // Skips blanks and opening parentheses, so "(SELECT ...)" counts as a read; text that starts
    // any other way sets no flag.
    static const QRegularExpression firstWord(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
    const QString word = firstWord.match(m_sql).captured(1).toLower();
    m_ddl = word == u"create" || word == u"alter" || word == u"drop";
    m_write = word == u"insert" || word == u"update" || word == u"delete" || word == u"replace";
    m_read = word == u"select" || word == u"with" || word == u"show";
}

Error parameterCountMismatch(qsizetype placeholders, qsizetype values)
{
    return Error(Error::DriverError, QStringLiteral("L'istruzione ha %1 parametri, ma sono stati passati %2 valori: %3.")
                                         .arg(placeholders)
                                         .arg(values)
                                         .arg(values > placeholders ? QStringLiteral("troppi") : QStringLiteral("troppo pochi")));
}

} // namespace platform::db
