/*
 * Builds what the register print reads from the company database and the statements it runs on its
 * work copy. customers and winnings each return an Origine: the company connection, a source
 * table, a filter and its bound values. emptyTables deletes every row of the work copy's three
 * tables; if a preparation skipped it, rows from an earlier period would stay alongside the new
 * ones. writeTitle then opens Parametri, adds one row and saves it.
 */
#include "modules/registerprint/RegisterQueries.h"

#include "modules/winnings/ModuloStampa.h"
#include "platform/host/Applicazione.h"
#include "platform/text/ItalianDate.h"

#include <QDateTime>

namespace torstampaa::RegisterQueries {

torvincite::ModuloStampa::Origine customers(platform::host::Applicazione& host)
{
    // An empty filter with no values takes the whole table.
    return {host.companyConnection(), QStringLiteral("Clienti"), QString(), {}};
}

torvincite::ModuloStampa::Origine winnings(platform::host::Applicazione& host, const QDate& dal, const QDate& al)
{
    return {host.companyConnection(), QStringLiteral("ClientiTeste"),
            QStringLiteral("DataOperazione >= ? AND DataOperazione < ?"),
            {QDateTime(dal, QTime(0, 0)), QDateTime(al.addDays(1), QTime(0, 0))}};
}

void emptyTables(platform::db::Connection& lavoro)
{
    for (const char* tabella : {"Clienti", "ClientiTeste", "Parametri"})
        lavoro.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabella)));
}

platform::db::RecordsetPtr customersTable(torvincite::ModuloStampa::PrintWork& print)
{
    return print.ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM Clienti"));
}

platform::db::RecordsetPtr winningsTable(torvincite::ModuloStampa::PrintWork& print)
{
    return print.ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM ClientiTeste"));
}

void writeTitle(torvincite::ModuloStampa::PrintWork& print, const QDate& dal, const QDate& al)
{
    const platform::db::RecordsetPtr parametri =
        print.ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM Parametri"));
    // addNew starts a new row, setValue fills its one column, and update writes it; without update
    // the title is never stored.
    parametri->addNew();
    parametri->setValue(QStringLiteral("Parametri"), QStringLiteral("Registro Dal ")
                                                         + platform::text::italianDateText(dal) + QStringLiteral(" al ")
                                                         + platform::text::italianDateText(al));
    parametri->update();
}

} // namespace torstampaa::RegisterQueries
