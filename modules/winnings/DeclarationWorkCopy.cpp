#include "modules/winnings/DeclarationWorkCopy.h"

#include "modules/winnings/ModuloStampa.h"
#include "modules/winnings/SalvaVincita.h"
#include "modules/winnings/VincitaQueries.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/host/Applicazione.h"

#include <QDateTime>

namespace torvincite::DeclarationWorkCopy {

const QString kCustomerColumns = QStringLiteral(
    "id,AutoritaCompetente,Cap,Civico,CodCliente,CodFiscale,Cognome,Comune,ComuneN,DataNascita,DataRilascio,"
    "DataScadenza,email,fax,iban,iddata,idoperatore,indirizzo,LuogoRilascio,Nome,Numerodocumento,Provincia,"
    "ProvinciaN,Stato,Telefono,TipoDocumento,Cittadinanza");

namespace {

void writeWinningRow(const VincitaInserita& winning, const QString& operatorCode, const QDateTime& now)
{
    const platform::db::RecordsetPtr row = ModuloStampa::ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM ClientiTeste"));
    row->addNew();
    row->setValue(QStringLiteral("CodLocale"), QStringLiteral("1"));
    row->setValue(QStringLiteral("Email"), false);
    row->setValue(QStringLiteral("id"), 1);
    row->setValue(QStringLiteral("Import"), 0);
    row->setValue(QStringLiteral("Inviato"), false);
    row->setValue(QStringLiteral("Sincronizzato"), false);
    writeWinningColumns(*row, winning, operatorCode, now);
    row->update();
}

} // namespace

int fill(platform::host::Applicazione& host, const VincitaInserita& winning, QProgressBar* progressBar, const QDateTime& now)
{
    platform::db::Connection& work = ModuloStampa::workConnection();
    platform::db::Transaction transaction(work);
    work.execute(QStringLiteral("DELETE * FROM clienti"));
    work.execute(QStringLiteral("DELETE * FROM Clientiteste"));

    const platform::db::RecordsetPtr source = VincitaQueries::cliente(host, winning.codCliente);
    const platform::db::RecordsetPtr target = ModuloStampa::ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM Clienti"));
    ModuloStampa::CopiaRecordset(progressBar, kCustomerColumns, *source, *target, 0, QString());
    const int found = source->recordCount();

    writeWinningRow(winning, host.user(), now);
    transaction.commit();
    return found;
}

} // namespace torvincite::DeclarationWorkCopy
