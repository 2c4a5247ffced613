#include "modules/winnings/DeclarationWorkCopy.h"

#include "modules/winnings/ModuloStampa.h"
#include "modules/winnings/SalvaVincita.h"
#include "modules/winnings/VincitaQueries.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/host/Applicazione.h"

#include <QDateTime>

namespace torvincite::DeclarationWorkCopy {

const QString kCampiClienti = QStringLiteral(
    "id,AutoritaCompetente,Cap,Civico,CodCliente,CodFiscale,Cognome,Comune,ComuneN,DataNascita,DataRilascio,"
    "DataScadenza,email,fax,iban,iddata,idoperatore,indirizzo,LuogoRilascio,Nome,Numerodocumento,Provincia,"
    "ProvinciaN,Stato,Telefono,TipoDocumento,Cittadinanza");

namespace {

void scriviVincita(const VincitaInserita& dati, const QString& operatore, const QDateTime& adesso)
{
    const platform::db::RecordsetPtr riga = ModuloStampa::ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM ClientiTeste"));
    riga->addNew();
    riga->setValue(QStringLiteral("CodLocale"), QStringLiteral("1"));
    riga->setValue(QStringLiteral("Email"), false);
    riga->setValue(QStringLiteral("id"), 1);
    riga->setValue(QStringLiteral("Import"), 0);
    riga->setValue(QStringLiteral("Inviato"), false);
    riga->setValue(QStringLiteral("Sincronizzato"), false);
    writeWinningColumns(*riga, dati, operatore, adesso);
    riga->update();
}

} // namespace

int fill(platform::host::Applicazione& host, const VincitaInserita& dati, QProgressBar* barra, const QDateTime& adesso)
{
    platform::db::Connection& lavoro = ModuloStampa::workConnection();
    platform::db::Transaction transazione(lavoro);
    lavoro.execute(QStringLiteral("DELETE * FROM clienti"));
    lavoro.execute(QStringLiteral("DELETE * FROM Clientiteste"));

    const platform::db::RecordsetPtr origine = VincitaQueries::cliente(host, dati.codCliente);
    const platform::db::RecordsetPtr destinazione = ModuloStampa::ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM Clienti"));
    ModuloStampa::CopiaRecordset(barra, kCampiClienti, *origine, *destinazione, 0, QString());
    const int trovati = origine->recordCount();

    scriviVincita(dati, host.user(), adesso);
    transazione.commit();
    return trovati;
}

} // namespace torvincite::DeclarationWorkCopy
