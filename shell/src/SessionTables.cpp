/*
 * Holds the main program's SQL and the small reads and writes around it. Each function runs one
 * statement through the host's opener for the database its name gives (company, suite, license or
 * menu); closeStaleSessions alone uses the program's own system connection. New rows are written
 * with addNew, then setValue for each field, then update.
 */
#include "shell/src/SessionTables.h"

#include "platform/clock/Clock.h"
#include "platform/host/Applicazione.h"
#include "shell/src/ModuloFunzioni.h"
#include "shell/src/ProgramState.h"

#include <QDateTime>

namespace varello {

void writeAccessLog(platform::host::Applicazione& host, const QString& utente, const QString& azione)
{
    // The selection is opened only to add a row to; any row it returned is left as it is.
    const platform::db::RecordsetPtr log = host.openrecordset(QStringLiteral("select * from logaccesso where id=-1"));
    log->addNew();
    log->setValue(QStringLiteral("utentelogin"), utente);
    log->setValue(QStringLiteral("azione"), azione);
    log->setValue(QStringLiteral("data"), platform::clock::now());
    log->setValue(QStringLiteral("NomePc"), host.NomePc());
    log->update();
}

platform::db::RecordsetPtr openCompanyOperator(platform::host::Applicazione& host, const QString& codiceUtente)
{
    return host.openrecordset(QStringLiteral("select * from operatori where CodiceUtente=?"), {codiceUtente});
}

platform::db::RecordsetPtr openSuiteOperators(platform::host::Applicazione& host)
{
    return host.OpenRecordSetBrixola(QStringLiteral("select * from operatori"));
}

platform::db::RecordsetPtr openCompaniesByCode(platform::host::Applicazione& host)
{
    return host.OpenRecordSetBrixola(QStringLiteral("select * from aziende order by codiceazienda"));
}

platform::db::RecordsetPtr openCompanies(platform::host::Applicazione& host)
{
    return host.OpenRecordSetBrixola(QStringLiteral("select * from aziende"));
}

void deleteSimulatedCompanies(platform::host::Applicazione& host)
{
    // Only rows with all three flags set are deleted, the same three flags addSimulatedCompany
    // sets.
    host.executeBrixola(QStringLiteral("delete * from aziende where simulazione<>0 and demo<>0 and master<>0"));
}

QString simulatedCompanyName(const QString& fullPath)
{
    QString name = fullPath;
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    return name;
}

QString simulatedCompanyCode(const QString& fullPath)
{
    // The cut comes before .mdb is removed: "C:\Backup\ditta1.mdb" becomes "C__Backup_ditta1.mdb",
    // its last 16 characters "ackup_ditta1.mdb", then "ackup_ditta1"; a name of 16 characters or
    // fewer is kept whole.
    QString code = simulatedCompanyName(fullPath).right(16);
    code.remove(QStringLiteral(".mdb"), Qt::CaseInsensitive);
    return code;
}

void addSimulatedCompany(platform::db::Recordset& aziende, const QString& fullPath)
{
    aziende.addNew();
    aziende.setValue(QStringLiteral("CodiceAzienda"), simulatedCompanyCode(fullPath));
    aziende.setValue(QStringLiteral("Database"), fullPath);
    aziende.setValue(QStringLiteral("NomeEsteso"), simulatedCompanyName(fullPath));
    aziende.setValue(QStringLiteral("connessione"), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="));
    aziende.setValue(QStringLiteral("connessione2"), QStringLiteral(";Uid=Admin;Pwd=;"));
    aziende.setValue(QStringLiteral("Simulazione"), true);
    aziende.setValue(QStringLiteral("Demo"), true);
    aziende.setValue(QStringLiteral("Master"), true);
    aziende.update();
}

// The day goes in as a #month-day-year# literal; the three alternatives in parentheses are joined
// by or and only then restricted to active rows by and.
QString staleSessionsQuery(const QDate& oggi)
{
    // The day is the program's own value, not outside input: it stays in the
    // statement as a date literal.
    return QStringLiteral("select * from connessioni WHERE (Connessioni.IndirizzoIp='LocalHost' or "
                          "Connessioni.datainizio<#")
        + oggi.toString(QStringLiteral("MM-dd-yyyy"))
        + QStringLiteral("# or Connessioni.NomeUtente ='')  and Connessioni.attiva <> 0 ;");
}

int closeStaleSessions(ProgramState& state, const QDate& oggi)
{
    const platform::db::RecordsetPtr sessions = TorOpenRecordset(state, staleSessionsQuery(oggi));
    // A null recordset means TorOpenRecordset has already shown its box.
    if (!sessions)
        return -1;
    int closed = 0;
    // The emptiness test keeps moveFirst off an empty selection; each row is written back on its
    // own before moving on, and datafine gets the day without a time.
    if (!sessions->isEmpty()) {
        sessions->moveFirst();
        while (!sessions->eof()) {
            sessions->setValue(QStringLiteral("attiva"), false);
            sessions->setValue(QStringLiteral("datafine"), oggi);
            sessions->update();
            ++closed;
            sessions->moveNext();
        }
    }
    return closed;
}

platform::db::RecordsetPtr openUpdateLock(platform::host::Applicazione& host)
{
    return host.OpenRecordSetLicenza(QStringLiteral("select * from Tidewell"));
}

void createUpdateLockTable(platform::host::Applicazione& host)
{
    host.executelic(QStringLiteral(
        "create table Tidewell (id counter primary key, idData Datetime, Orario text(20) ,descrizione text(100))"));
}

platform::db::RecordsetPtr openComponentVersions(platform::host::Applicazione& host)
{
    return host.OpenRecordsetMenu(QStringLiteral("select * from versionidll"));
}

platform::db::RecordsetPtr openParameters(platform::host::Applicazione& host)
{
    return host.openrecordset(QStringLiteral("select * from parametri"));
}

platform::db::RecordsetPtr openLastWinning(platform::host::Applicazione& host)
{
    // Ordered by id descending, so the one row is the one with the highest id.
    return host.openrecordset(QStringLiteral("select top 1 * from clientiteste order by id desc"));
}

} // namespace varello
