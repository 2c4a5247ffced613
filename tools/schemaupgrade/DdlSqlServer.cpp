/*
 * Produces SQL Server DDL texts through TipoSqlServer. Counters become IDENTITY(1,1) columns and
 * widening uses ALTER COLUMN. Unlike DdlMySql, a primary key is added as a named table constraint,
 * while other indexes are created plainly.
 */
#include "tools/schemaupgrade/DdlSqlServer.h"

#include "tools/schemaupgrade/TipiColonna.h"

namespace schemora {

DdlSqlServer::DdlSqlServer()
    : DdlTesto(platform::db::Engine::SqlServer)
{
}

QString DdlSqlServer::tipo(int tipo, int dimensione, int scala) const { return TipoSqlServer(tipo, dimensione, scala); }

QString DdlSqlServer::testoColonna(const ColonnaRiferimento& colonna) const
{
    if (colonna.contatore)
        return QStringLiteral(" integer IDENTITY(1,1) ");
    QString testo = tipo(colonna.tipo, colonna.dimensione, colonna.scala);
    // Every column except a Boolean one gets an explicit Null default.
    if (colonna.tipo != Ado::Boolean)
        testo += QStringLiteral(" default Null ");
    return testo;
}

QString DdlSqlServer::allargaColonna(const QString& tabella, const QString& colonna, int tipoColonna,
                                     int dimensione, int scala) const
{
    return QStringLiteral("ALTER TABLE ") + quota(tabella) + QStringLiteral(" ALTER COLUMN ") + quota(colonna)
        + tipo(tipoColonna, dimensione, scala) + QStringLiteral(";");
}

QString DdlSqlServer::creaIndice(const QString& tabella, const QString& indice, const QStringList& colonne,
                                 bool chiavePrimaria) const
{
    // The constraint or index is named after table and index, so table "T" with index "PK" gives
    // T_PK.
    const QString nome = quota(tabella + u'_' + indice);
    if (chiavePrimaria)
        return QStringLiteral("ALTER TABLE ") + quota(tabella) + QStringLiteral(" ADD CONSTRAINT ") + nome
            + QStringLiteral(" PRIMARY KEY (") + elencoColonne(colonne) + QStringLiteral(");");
    // A primary key with several columns lists them in the order stage E collected them.
    return QStringLiteral(" CREATE INDEX ") + nome + QStringLiteral(" ") + QStringLiteral(" ON ") + quota(tabella)
        + QStringLiteral(" (") + elencoColonne(colonne) + QStringLiteral(");");
}

} // namespace schemora
