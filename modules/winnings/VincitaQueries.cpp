/*
 * Opens recordsets on the winnings module's tables through host.openrecordset. Each key is bound
 * as a parameter rather than spliced into the SQL text.
 */
#include "modules/winnings/VincitaQueries.h"

#include "platform/host/Applicazione.h"

namespace torvincite::VincitaQueries {

RecordsetPtr parameters(Applicazione& host)
{
    return host.openrecordset(QStringLiteral("select * from parametri"));
}

RecordsetPtr winning(Applicazione& host, int id)
{
    return host.openrecordset(QStringLiteral("select * from clientiTeste where id=?"), {id});
}

RecordsetPtr attachments(Applicazione& host, int idTesta)
{
    // Sorting by id gives a stable order between reads, so positions in the attachment list stay
    // the same.
    return host.openrecordset(QStringLiteral("select * from clientiRighe where idtesta=? order by id"), {idTesta});
}

RecordsetPtr attachment(Applicazione& host, int id)
{
    return host.openrecordset(QStringLiteral("SELECT * FROM Clientirighe WHERE id=?"), {id});
}

RecordsetPtr customer(Applicazione& host, const QString& codCliente)
{
    return host.openrecordset(QStringLiteral("select * from clienti where codCliente=?"), {codCliente});
}

} // namespace torvincite::VincitaQueries
