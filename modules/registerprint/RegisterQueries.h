#pragma once
// The register print's statements: what it reads from the company database
// and writes into the print work database.
#include "platform/db/Connection.h"
#include "modules/winnings/ModuloStampa.h"

#include <QDate>
#include <QString>

namespace platform::host {
class Applicazione;
}
namespace torvincite::ModuloStampa {
class PrintWork;
}

namespace torstampaa::RegisterQueries {

// Every customer of the company, whatever the period.
torvincite::ModuloStampa::Origine customers(platform::host::Applicazione& host);

// The winnings paid from the first day to the last, both whole days: from the
// first day's midnight up to, not including, the midnight after the last day,
// so a last-day winning that carries a time is in. A first day after the last
// gives none.
torvincite::ModuloStampa::Origine winnings(platform::host::Applicazione& host, const QDate& dal, const QDate& al);

// Empties the work copy's Clienti, ClientiTeste and Parametri, in this order.
void emptyTables(platform::db::Connection& lavoro);

// The work copy's tables as the copier fills them; every column of each is
// copied (torvincite::ModuloStampa::templateColumns).
platform::db::RecordsetPtr customersTable(torvincite::ModuloStampa::PrintWork& print);
platform::db::RecordsetPtr winningsTable(torvincite::ModuloStampa::PrintWork& print);

// Adds the title row of Parametri: "Registro Dal dd/MM/yyyy al dd/MM/yyyy".
void writeTitle(torvincite::ModuloStampa::PrintWork& print, const QDate& dal, const QDate& al);

} // namespace torstampaa::RegisterQueries
