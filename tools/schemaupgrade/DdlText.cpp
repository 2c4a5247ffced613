/*
 * Builds the statement texts shared by the text engines. Each engine's subclass supplies the type
 * words, the widening statement and the index statements. Every name passes through the dialect's
 * quoting, except the placeholder column's name, which is written bare.
 */
#include "tools/schemaupgrade/DdlText.h"

namespace schemora {

DdlText::DdlText(platform::db::Engine engine)
    : m_dialect(platform::db::Dialect::forEngine(engine))
{
}

QString DdlText::quote(const QString& name) const { return m_dialect->quoteIdentifier(name); }

QString DdlText::columnList(const QStringList& columns) const
{
    QStringList quoted;
    quoted.reserve(columns.size());
    for (const QString& c : columns)
        quoted.append(quote(c));
    return quoted.join(QStringLiteral(", "));
}

QString DdlText::createTable(const QString& table) const
{
    // CREATE TABLE needs at least one column, so a new table gets a char(1) placeholder that
    // dropPlaceholder later removes by the same bare name; the two texts must keep that name in
    // step.
    return QStringLiteral("CREATE TABLE ") + quote(table) + QStringLiteral(" ")
        + QStringLiteral(" (nomedelprimocampo999 char(1) ); ");
}

QString DdlText::addColumn(const QString& table, const ReferenceColumn& column) const
{
    // The type text after the quoted name comes from the subclass's columnText.
    return QStringLiteral("ALTER TABLE ") + quote(table) + QStringLiteral(" ADD ") + QStringLiteral(" ")
        + quote(column.name) + QStringLiteral(" ") + QStringLiteral(" ") + columnText(column)
        + QStringLiteral(" ;");
}

QString DdlText::dropPlaceholder(const QString& table) const
{
    return QStringLiteral(" ALTER TABLE ") + quote(table) + QStringLiteral(" DROP COLUMN nomedelprimocampo999 ");
}

} // namespace schemora
