#pragma once
// The comparison's steps on a SQLite company (the Access engine here). SQLite
// has no column-less tables, cannot add a counter column or change a column's
// type, and its index names are global to the file, so:
// - a new table is created at once with all its columns, the counter as its key;
// - a text column is widened, and a counter column added, by rebuilding the
//   table in one transaction (rows, indexes, triggers and counter kept);
// - indexes are named table_index; a primary key becomes a unique index unless
//   the table already declares that key.
#include "tools/schemaupgrade/PassiDdl.h"

#include "platform/db/Connection.h"

#include <functional>

namespace schemora {

class DefinizioneSqlite;

class PassiDdlSqlite : public PassiDdl {
public:
    explicit PassiDdlSqlite(platform::db::Connection& ditta);

    bool creaTabella(const QString& tabella, const QList<ColonnaRiferimento>& colonne) override;
    void aggiungiColonna(const QString& tabella, const ColonnaRiferimento& colonna) override;
    void allargaColonne(const QString& tabella, const QList<Allargamento>& colonne) override;
    bool usaSegnaposto() const override { return false; }
    void rimuoviSegnaposto(const QString&) override {}
    void creaIndice(const QString& tabella, const QString& indice, const QStringList& colonne,
                    bool chiavePrimaria) override;

    // The column's declaration: name and the SQLite type of the suite's dialect.
    QString definizione(const ColonnaRiferimento& colonna) const;

    // Rebuilds the table with the definition changed by modifica (which returns
    // false when there is nothing to change). Throws platform::Error; on failure
    // the table is as it was.
    void ricostruisci(const QString& tabella, const std::function<bool(DefinizioneSqlite&)>& modifica);

private:
    platform::db::Connection& m_ditta;
};

} // namespace schemora
