#include "modules/winnings/VinciteQueries.h"

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"

namespace torvincite::VinciteQueries {

platform::db::Statement listaVincite(platform::host::Applicazione& host)
{
    const platform::db::ConnectionPtr ditta = host.companyConnection();
    if (!ditta)
        throw platform::objectNotSet();
    platform::db::Statement lista = ditta->prepare(
        QStringLiteral("SELECT ClientiTeste.id, Clienti.Cognome, Clienti.Nome, ClientiTeste.DataOperazione, "
                       "ClientiTeste.Sincronizzato, ClientiTeste.Inviato, ClientiTeste.Valore, "
                       "ClientiTeste.ValoreOperazione, ClientiTeste.Vincita, ClientiTeste.TipoPagamento, "
                       "ClientiTeste.Detrazione, ClientiTeste.IdTiket")
        + QStringLiteral(" FROM ClientiTeste LEFT JOIN Clienti ON ClientiTeste.CodCliente = Clienti.CodCliente")
        + QStringLiteral(" ORDER BY  ClientiTeste.DataOperazione DESC,ClientiTeste.id DESC"));
    lista.exec();
    return lista;
}

} // namespace torvincite::VinciteQueries
