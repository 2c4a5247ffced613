/*
 * Holds the SQL for the winnings mail, each helper opening a recordset or running a statement
 * through the host. winnings builds its filter into the text; the others pass their values as
 * parameters. The list window, gatherDocuments and readMailProfile read them, and markSent is the
 * only write.
 */
#include "modules/winningsmail/MailQueries.h"

#include "platform/host/Applicazione.h"

namespace toremail::MailQueries {

platform::db::RecordsetPtr winnings(platform::host::Applicazione& host, bool includeSent)
{
    // Both filters keep winnings of 1000 or more; without the sent ones only Inviato=0 rows
    // remain.
    const QString filter = includeSent ? QStringLiteral(" WHERE ClientiTeste.Vincita>=1000")
                                       : QStringLiteral(" WHERE ClientiTeste.Inviato=0 AND ClientiTeste.Vincita>=1000");
    // Newest first, id breaking ties on one date; the LEFT JOIN keeps winnings with no matching
    // customer.
    return host.openrecordset(
        QStringLiteral("SELECT TOP %1 ClientiTeste.id, Clienti.Cognome, Clienti.Nome, ClientiTeste.DataOperazione, "
                       "ClientiTeste.Sincronizzato, ClientiTeste.Inviato, ClientiTeste.Valore, "
                       "ClientiTeste.ValoreOperazione, ClientiTeste.Vincita, ClientiTeste.TipoPagamento, "
                       "ClientiTeste.Detrazione, ClientiTeste.IdTiket "
                       "FROM ClientiTeste LEFT JOIN Clienti ON ClientiTeste.CodCliente = Clienti.CodCliente")
            .arg(kMaxRows)
        + filter + QStringLiteral(" ORDER BY ClientiTeste.DataOperazione DESC, ClientiTeste.id DESC"));
}

platform::db::RecordsetPtr winning(platform::host::Applicazione& host, const QVariant& id)
{
    return host.openrecordset(QStringLiteral("SELECT * FROM ClientiTeste WHERE id=?"), {id});
}

platform::db::RecordsetPtr customerDocuments(platform::host::Applicazione& host, const QString& customerCode)
{
    return host.openrecordset(QStringLiteral("SELECT * FROM ClientiDocumenti WHERE CodCliente=? ORDER BY id"),
                              {customerCode});
}

platform::db::RecordsetPtr winningAttachments(platform::host::Applicazione& host, const QVariant& id)
{
    return host.openrecordset(QStringLiteral("SELECT * FROM Clientirighe WHERE IdTesta=? ORDER BY id"), {id});
}

platform::db::RecordsetPtr parameters(platform::host::Applicazione& host)
{
    // All rows in id order; readMailProfile uses the first, the lowest id.
    return host.openrecordset(QStringLiteral("SELECT * FROM Parametri ORDER BY id"));
}

void markSent(platform::host::Applicazione& host, const QVariant& id)
{
    // Sets Inviato for this one record, which drops it from the default list.
    host.Execute(QStringLiteral("UPDATE ClientiTeste SET Inviato=? WHERE id=?"), {true, id});
}

} // namespace toremail::MailQueries
