#include "modules/winningsmail/MailQueries.h"

#include "platform/host/Applicazione.h"

namespace toremail::MailQueries {

platform::db::RecordsetPtr vincite(platform::host::Applicazione& host, bool includeSent)
{
    const QString filtro = includeSent ? QStringLiteral(" WHERE ClientiTeste.Vincita>=1000")
                                       : QStringLiteral(" WHERE ClientiTeste.Inviato=0 AND ClientiTeste.Vincita>=1000");
    return host.openrecordset(
        QStringLiteral("SELECT TOP %1 ClientiTeste.id, Clienti.Cognome, Clienti.Nome, ClientiTeste.DataOperazione, "
                       "ClientiTeste.Sincronizzato, ClientiTeste.Inviato, ClientiTeste.Valore, "
                       "ClientiTeste.ValoreOperazione, ClientiTeste.Vincita, ClientiTeste.TipoPagamento, "
                       "ClientiTeste.Detrazione, ClientiTeste.IdTiket "
                       "FROM ClientiTeste LEFT JOIN Clienti ON ClientiTeste.CodCliente = Clienti.CodCliente")
            .arg(kMaxRows)
        + filtro + QStringLiteral(" ORDER BY ClientiTeste.DataOperazione DESC, ClientiTeste.id DESC"));
}

platform::db::RecordsetPtr vincita(platform::host::Applicazione& host, const QVariant& id)
{
    return host.openrecordset(QStringLiteral("SELECT * FROM ClientiTeste WHERE id=?"), {id});
}

platform::db::RecordsetPtr documentiCliente(platform::host::Applicazione& host, const QString& codCliente)
{
    return host.openrecordset(QStringLiteral("SELECT * FROM ClientiDocumenti WHERE CodCliente=? ORDER BY id"),
                              {codCliente});
}

platform::db::RecordsetPtr allegatiVincita(platform::host::Applicazione& host, const QVariant& id)
{
    return host.openrecordset(QStringLiteral("SELECT * FROM Clientirighe WHERE IdTesta=? ORDER BY id"), {id});
}

platform::db::RecordsetPtr parametri(platform::host::Applicazione& host)
{
    return host.openrecordset(QStringLiteral("SELECT * FROM Parametri ORDER BY id"));
}

void segnaInviato(platform::host::Applicazione& host, const QVariant& id)
{
    host.Execute(QStringLiteral("UPDATE ClientiTeste SET Inviato=? WHERE id=?"), {true, id});
}

} // namespace toremail::MailQueries
