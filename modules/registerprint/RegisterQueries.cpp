#include "modules/registerprint/RegisterQueries.h"

#include "modules/winnings/ModuloStampa.h"
#include "platform/host/Applicazione.h"
#include "platform/text/ItalianDate.h"

#include <QDateTime>
#include <QStringList>

namespace torstampaa::RegisterQueries {

const QString kCampiClienti = QStringLiteral(
    "AutoritaCompetente,Banca,Cap,Cittadinanza,Civico,CodCliente,CodFiscale,Cognome,Comune,ComuneN,DataNascita,"
    "DataRilascio,DataScadenza,email,Fax,IBAN,id,idData,IdOperatore,Indirizzo,LuogoRilascio,Nome,NumeroDocumento,"
    "Provincia,ProvinciaN,Stato,Telefono,TipoDocumento");

const QString kCampiVincite = QStringLiteral(
    "Annotazione,Apparecchio,Banca,CodCliente,codLocale,Cumulativo,DataOperazione,DataTiket,Detrazione,Email,IBAN,"
    "id,IdAssegno,idData,idOperatore,IdTiket,Import,Inviato,NomeGestore,NomeSala,NumeroVincita,Sincronizzato,"
    "TipoPagamento,Valore,ValoreOperazione,Vincita");

torvincite::ModuloStampa::Origine clienti(platform::host::Applicazione& host)
{
    return {host.companyConnection(), QStringLiteral("Clienti"), QString(), {}};
}

torvincite::ModuloStampa::Origine vincite(platform::host::Applicazione& host, const QDate& dal, const QDate& al)
{
    return {host.companyConnection(), QStringLiteral("ClientiTeste"),
            QStringLiteral("DataOperazione >= ? AND DataOperazione < ?"),
            {QDateTime(dal, QTime(0, 0)), QDateTime(al.addDays(1), QTime(0, 0))}};
}

void svuotaTabelle(platform::db::Connection& lavoro)
{
    for (const char* tabella : {"Clienti", "ClientiTeste", "Parametri"})
        lavoro.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabella)));
}

void scriviTitolo(const QDate& dal, const QDate& al)
{
    const platform::db::RecordsetPtr parametri =
        torvincite::ModuloStampa::ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM Parametri"));
    parametri->addNew();
    parametri->setValue(QStringLiteral("Parametri"), QStringLiteral("Registro Dal ")
                                                         + platform::text::italianDateText(dal) + QStringLiteral(" al ")
                                                         + platform::text::italianDateText(al));
    parametri->update();
}

} // namespace torstampaa::RegisterQueries
