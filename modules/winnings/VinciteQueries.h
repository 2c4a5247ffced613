#pragma once
// The winnings list's statement on the company database.
#include "platform/db/Statement.h"

namespace platform::host {
class Applicazione;
}

namespace torvincite::VinciteQueries {

// Columns of the list's statement, in its order.
enum Column {
    Id, Cognome, Nome, DataOperazione, Sincronizzato, Inviato, Valore, ValoreOperazione, Vincita, TipoPagamento,
    Detrazione, IdTiket
};

// The newest maxRows winnings of the company with their customer's name (empty
// for a code that matches no customer), newest operation date first, the
// higher id first on an equal date; run and ready to be read forward. The
// engine itself stops at maxRows (TOP, LIMIT on MariaDB and SQLite), since the
// MariaDB driver would otherwise fetch every winning before the first is read.
platform::db::Statement winningsList(platform::host::Applicazione& host, int maxRows);

} // namespace torvincite::VinciteQueries
