#pragma once
// Copies the reference data into the company database: table `DatiSistema` of
// the reference structure database lists each table, its key column, the key's
// type ("T" text, "N" numeric) and what happens to a row the company already
// has ("S" overwrite, "A" fill its empty columns, anything else: left alone).
// Missing rows are always inserted; `id` columns are never copied.
#include "tools/schemaupgrade/Avanzamento.h"

#include "platform/db/Connection.h"

#include <QVariant>

namespace schemora {

class CopiaDatiSistema {
public:
    CopiaDatiSistema(platform::db::Connection& riferimento, platform::db::Connection& ditta,
                     Avanzamento& avanzamento);

    // Throws platform::Error on the first failure; the table being copied is
    // then as it was (each table is emptied and copied in one transaction).
    void copia();

    // The ADO codes whose zero counts as empty under "A" (not currency, not yes/no).
    static bool IsNumero(int tipo);
    // Null -> "", any other value unchanged.
    static QVariant Nullo(const QVariant& valore);

    // The one table emptied before its copy.
    static QString tabellaDaSvuotare() { return QStringLiteral("ModelliApparecchi"); }

private:
    void copiaTabella(const QString& tabella, const QString& chiave, const QString& tipo, const QString& aggiorna);

    platform::db::Connection& m_riferimento;
    platform::db::Connection& m_ditta;
    Avanzamento& m_avanzamento;
};

} // namespace schemora
