/*
 * Fills the print work database for a declaration in one transaction on the work connection. Both
 * tables are emptied, the customer's company rows are copied into Clienti through the print's
 * CopiaRecordset, and then the single winning row is added to ClientiTeste. The operator code
 * written with the winning is the host's user.
 */
#include "modules/winnings/DeclarationWorkCopy.h"

#include "modules/winnings/ModuloStampa.h"
#include "modules/winnings/SalvaVincita.h"
#include "modules/winnings/VincitaQueries.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/host/Applicazione.h"

#include <QDateTime>

namespace torvincite::DeclarationWorkCopy {

namespace {

// The fixed columns are set before writeWinningColumns, so that call can still overwrite any of
// them. The id is always 1.
void writeWinningRow(ModuloStampa::PrintWork& print, const WinningEntry& winning, const QString& operatorCode, const QDateTime& now)
{
    const platform::db::RecordsetPtr row = print.ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM ClientiTeste"));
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

int fill(ModuloStampa::PrintWork& print, const WinningEntry& winning, QProgressBar* progressBar,
         const QDateTime& now)
{
    platform::host::Applicazione& host = print.host();
    platform::db::Connection& work = print.workConnection();
    platform::db::Transaction transaction(work);
    // The deletes are inside the transaction, so a failure later on restores the earlier rows.
    work.execute(QStringLiteral("DELETE * FROM clienti"));
    work.execute(QStringLiteral("DELETE * FROM Clientiteste"));

    const platform::db::RecordsetPtr source = VincitaQueries::customer(host, winning.codCliente);
    const platform::db::RecordsetPtr target = print.ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM Clienti"));
    print.CopiaRecordset(progressBar, ModuloStampa::templateColumns(*target, {QStringLiteral("Banca")}), *source,
                         *target, 0, QString());
    // The count is read from the source after the copy.
    const int found = source->recordCount();

    writeWinningRow(print, winning, host.user(), now);
    transaction.commit();
    return found;
}

} // namespace torvincite::DeclarationWorkCopy
