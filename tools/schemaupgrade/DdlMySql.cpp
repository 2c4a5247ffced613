/*
 * Produces MySQL DDL texts through TipoMySql. A counter column becomes an inline auto-increment
 * primary key, widening uses MODIFY, and index names join the table and index names.
 */
#include "tools/schemaupgrade/DdlMySql.h"

#include "tools/schemaupgrade/TipiColonna.h"

namespace schemora {

DdlMySql::DdlMySql()
    : DdlTesto(platform::db::Engine::MySql)
{
}

QString DdlMySql::tipo(int tipo, int dimensione, int scala) const { return TipoMySql(tipo, dimensione, scala); }

QString DdlMySql::testoColonna(const ColonnaRiferimento& colonna) const
{
    // The counter column carries its own PRIMARY KEY, so no separate key step is needed for it.
    if (colonna.contatore)
        return QStringLiteral(" INTEGER AUTO_INCREMENT PRIMARY KEY ");
    return tipo(colonna.tipo, colonna.dimensione, colonna.scala);
}

QString DdlMySql::allargaColonna(const QString& tabella, const QString& colonna, int tipoColonna, int dimensione,
                                 int scala) const
{
    // MODIFY restates the whole column type, built from the code, size and scale passed in.
    return QStringLiteral("ALTER TABLE ") + quota(tabella) + QStringLiteral(" MODIFY ") + quota(colonna)
        + tipo(tipoColonna, dimensione, scala) + QStringLiteral(";");
}

QString DdlMySql::creaIndice(const QString& tabella, const QString& indice, const QStringList& colonne,
                             bool chiavePrimaria) const
{
    // A primary key becomes a unique index here rather than a key constraint. Table "T" with index
    // "PK" is named T_PK.
    return (chiavePrimaria ? QStringLiteral(" CREATE UNIQUE INDEX ") : QStringLiteral(" CREATE INDEX "))
        + quota(tabella + u'_' + indice) + QStringLiteral(" ") + QStringLiteral(" ON ") + quota(tabella)
        + QStringLiteral(" (") + elencoColonne(colonne) + QStringLiteral(");");
}

} // namespace schemora
