#include "modules/winnings/VincitaQueries.h"

#include "platform/host/Applicazione.h"

namespace torvincite::VincitaQueries {

RecordsetPtr parametri(Applicazione& host)
{
    return host.openrecordset(QStringLiteral("select * from parametri"));
}

RecordsetPtr vincita(Applicazione& host, int id)
{
    return host.openrecordset(QStringLiteral("select * from clientiTeste where id=?"), {id});
}

RecordsetPtr allegati(Applicazione& host, int idTesta)
{
    return host.openrecordset(QStringLiteral("select * from clientiRighe where idtesta=? order by id"), {idTesta});
}

RecordsetPtr allegato(Applicazione& host, int id)
{
    return host.openrecordset(QStringLiteral("SELECT * FROM Clientirighe WHERE id=?"), {id});
}

RecordsetPtr cliente(Applicazione& host, const QString& codCliente)
{
    return host.openrecordset(QStringLiteral("select * from clienti where codCliente=?"), {codCliente});
}

} // namespace torvincite::VincitaQueries
