/*
 * Builds and runs the winnings list query on the company connection. It selects the newest
 * ClientiTeste rows joined to Clienti, with the row cap written into the SQL text. It returns the
 * executed statement so the caller can read it forward.
 */
#include "modules/winnings/VinciteQueries.h"

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"

namespace torvincite::VinciteQueries {

platform::db::Statement winningsList(platform::host::Applicazione& host, int maxRows)
{
    const platform::db::ConnectionPtr company = host.companyConnection();
    // A missing company connection throws before anything is prepared.
    if (!company)
        throw platform::objectNotSet();
    // The select list's order must match the Column enum in the header, which the list's readers
    // index by. maxRows is formatted as an integer, so only digits enter the SQL text.
    platform::db::Statement statement = company->prepare(
        QStringLiteral("SELECT TOP %1 ").arg(maxRows)
        + QStringLiteral("ClientiTeste.id, Clienti.Cognome, Clienti.Nome, ClientiTeste.DataOperazione, "
                       "ClientiTeste.Sincronizzato, ClientiTeste.Inviato, ClientiTeste.Valore, "
                       "ClientiTeste.ValoreOperazione, ClientiTeste.Vincita, ClientiTeste.TipoPagamento, "
                       "ClientiTeste.Detrazione, ClientiTeste.IdTiket")
        + QStringLiteral(" FROM ClientiTeste LEFT JOIN Clienti ON ClientiTeste.CodCliente = Clienti.CodCliente")
        + QStringLiteral(" ORDER BY  ClientiTeste.DataOperazione DESC,ClientiTeste.id DESC"));
    statement.exec();
    return statement;
}

} // namespace torvincite::VinciteQueries
