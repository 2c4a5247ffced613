/*
 * Builds the statement texts shared by the text engines. Each engine's subclass supplies the type
 * words, the widening statement and the index statements. Every name passes through the dialect's
 * quoting, except the placeholder column's name, which is written bare.
 */
#include "tools/schemaupgrade/DdlTesto.h"

namespace schemora {

DdlTesto::DdlTesto(platform::db::Engine engine)
    : m_dialetto(platform::db::Dialect::forEngine(engine))
{
}

QString DdlTesto::quota(const QString& nome) const { return m_dialetto->quoteIdentifier(nome); }

QString DdlTesto::elencoColonne(const QStringList& colonne) const
{
    QStringList quotate;
    quotate.reserve(colonne.size());
    for (const QString& c : colonne)
        quotate.append(quota(c));
    return quotate.join(QStringLiteral(", "));
}

QString DdlTesto::creaTabella(const QString& tabella) const
{
    // A table is created with a one-character placeholder column because CREATE TABLE needs at
    // least one column; rimuoviSegnaposto drops it later by the same bare name, so the two texts
    // must keep that name in step.
    return QStringLiteral("CREATE TABLE ") + quota(tabella) + QStringLiteral(" ")
        + QStringLiteral(" (nomedelprimocampo999 char(1) ); ");
}

QString DdlTesto::aggiungiColonna(const QString& tabella, const ColonnaRiferimento& colonna) const
{
    // The type text after the quoted name comes from the subclass's testoColonna; the doubled
    // spaces do not change the statement.
    return QStringLiteral("ALTER TABLE ") + quota(tabella) + QStringLiteral(" ADD ") + QStringLiteral(" ")
        + quota(colonna.nome) + QStringLiteral(" ") + QStringLiteral(" ") + testoColonna(colonna)
        + QStringLiteral(" ;");
}

QString DdlTesto::rimuoviSegnaposto(const QString& tabella) const
{
    return QStringLiteral(" ALTER TABLE ") + quota(tabella) + QStringLiteral(" DROP COLUMN nomedelprimocampo999 ");
}

} // namespace schemora
