#pragma once
// One run of the upgrader for one company: the structure stage group (company
// connection, both catalogues into the scratch tables, comparison and changes)
// and then the reference data stage group. Runs on one installation are
// serialised by a lock file beside the reference structure database.
#include "tools/schemaupgrade/Avanzamento.h"
#include "tools/schemaupgrade/ConnessioneDitta.h"
#include "tools/schemaupgrade/RigaComando.h"

#include "platform/db/Connection.h"

#include <optional>

namespace schemora {

class Aggiornamento {
public:
    Aggiornamento(RigaComando riga, Avanzamento& avanzamento);

    // The whole job. Returns when it is done or when the program is to end
    // without a message (no company row, company database not opened); throws
    // platform::Error for the error stop (a box with its number and text).
    void esegui();

    // False when the program ends here without a message.
    bool AllineaStrutturaDb();
    bool AggiornaDatiSistema();

    platform::db::ConnectionPtr ApriDbParametri() const;
    platform::db::ConnectionPtr ApriStrutturaBase() const;

    // The file of the lock that serialises runs on the installation.
    QString fileBlocco() const;

private:
    // The company connection steps: nothing when the company has no row.
    std::optional<ConnessioneDitta> passiConnessioneDitta();
    // The company database, or nothing when it cannot be opened (or, for a
    // SQLite file, when another program holds it locked for writing).
    platform::db::ConnectionPtr apriDitta(const ConnessioneDitta& ditta) const;

    RigaComando m_riga;
    Avanzamento& m_avanzamento;
};

} // namespace schemora
