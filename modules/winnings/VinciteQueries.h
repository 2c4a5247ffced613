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

// Every winning of the company with its customer's name (empty for a code that
// matches no customer), newest operation date first, the higher id first on an
// equal date; run and ready to be read forward, so a reader that stops early
// reads no more rows than it shows.
platform::db::Statement winningsList(platform::host::Applicazione& host);

} // namespace torvincite::VinciteQueries
