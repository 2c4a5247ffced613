/*
 * Gives each console statement a name and sends it to the connection it belongs to. Suite, system
 * and company statements that must run go through requireOpen on that connection. Lists for the
 * views go through the Tor openers of ModuloAmministratore. Every code or id is passed as a bound
 * value, never pasted into the SQL text.
 */
#include "console/src/ConsoleTables.h"

#include "console/src/ModuloAmministratore.h"
#include "console/src/ProgramState.h"
#include "platform/db/Connection.h"
#include "platform/db/RequireOpen.h"
#include "platform/systemdb/SuiteQueries.h"

namespace amministrazione {

using platform::db::RecordsetPtr;
namespace SuiteQueries = platform::systemdb::SuiteQueries;

RecordsetPtr companyRow(ProgramState& state, const QString& codiceAzienda)
{
    // The statement text comes from SuiteQueries, with the company code bound.
    return platform::db::requireOpen(state.ConnessioneSuite)
        .openRecordset(SuiteQueries::companyRow(), {codiceAzienda});
}

RecordsetPtr referenceVersions(ProgramState& state)
{
    // Same statement as companyVersions, but run through TorOpenRecordSetBase rather than
    // TorOpenRecordSet.
    return TorOpenRecordSetBase(state, QStringLiteral("select * from versione order by id desc"));
}

RecordsetPtr loginCompanies(ProgramState& state)
{
    // The login lists and the tree's company list use TorOpenRecordSetBrixola.
    return TorOpenRecordSetBrixola(state, SuiteQueries::loginCompanies());
}

RecordsetPtr loginOperators(ProgramState& state)
{
    return TorOpenRecordSetBrixola(state, SuiteQueries::loginOperators());
}

RecordsetPtr companyOperator(ProgramState& state, const QString& codiceUtente)
{
    // Runs through TorOpenRecordSet with the operator code bound.
    return TorOpenRecordSet(state, SuiteQueries::companyOperator(), {codiceUtente});
}

RecordsetPtr treeCompanies(ProgramState& state)
{
    return TorOpenRecordSetBrixola(state, QStringLiteral("select * from aziende ORDER BY CodiceAzienda"));
}

RecordsetPtr companyVersions(ProgramState& state)
{
    return TorOpenRecordSet(state, QStringLiteral("select * from versione order by id desc"));
}

RecordsetPtr accessLog(ProgramState& state)
{
    return TorOpenRecordSet(state, QStringLiteral("select * from LogAccesso order by id desc"));
}

RecordsetPtr suiteOperators(ProgramState& state)
{
    return TorOpenRecordSetBrixola(state, QStringLiteral("select * from Operatori order by CodiceUtente"));
}

RecordsetPtr sessions(ProgramState& state, bool closedToo)
{
    // closedToo only chooses between the two statements. Both sort by nomepc, Nomeutente and
    // oraInizio, so the view keeps one order either way.
    return TorOpenRecordSetLicenza(state, closedToo
                                              ? QStringLiteral("select * from Connessioni order by nomepc,Nomeutente,oraInizio")
                                              : QStringLiteral("select * from Connessioni where attiva<>0 order by "
                                                               "nomepc,Nomeutente,oraInizio"));
}

RecordsetPtr updateRun(ProgramState& state)
{
    // The session and update-run statements use TorOpenRecordSetLicenza.
    return TorOpenRecordSetLicenza(state, SuiteQueries::updateRunTable());
}

RecordsetPtr sessionRow(ProgramState& state, qlonglong id)
{
    // The id is bound, so the recordset holds at most the rows with that id.
    return TorOpenRecordSetLicenza(state, QStringLiteral("select * from Connessioni where id=?"), {id});
}

void deleteAllSessions(ProgramState& state)
{
    // Runs on the system connection with no condition: every session row goes, active or not.
    platform::db::requireOpen(state.ConnessioneSistema).execute(QStringLiteral("delete * from Connessioni"));
}

RecordsetPtr newChatRow(ProgramState& state)
{
    // Opened on id -1 only to get the table's columns for adding a message.
    return TorOpenRecordSet(state, QStringLiteral("select * from chat where id=-1"));
}

void emptyAccessLog(ProgramState& state)
{
    // Runs on the current company's connection and removes every access log row.
    platform::db::requireOpen(state.ConnessioneDitta).execute(QStringLiteral("Delete from LogAccesso"));
}

bool companyHasActiveSession(ProgramState& state, const QString& codiceAzienda)
{
    // The same count as hasActiveSession: active rows whose oraInizio equals the code.
    return platform::db::requireOpen(state.ConnessioneSistema)
               .scalar(QStringLiteral("select count(*) from Connessioni where attiva<>0 and oraInizio=?"),
                       {codiceAzienda})
               .toInt()
        > 0;
}

void deleteCompanyRow(ProgramState& state, const QString& codiceAzienda)
{
    // Only the aziende row is deleted; the company's database file is not touched.
    platform::db::requireOpen(state.ConnessioneSuite)
        .execute(QStringLiteral("delete from aziende where CodiceAzienda=?"), {codiceAzienda});
}

bool addSuiteOperator(ProgramState& state, const QString& codiceUtente)
{
    platform::db::Connection& suite = platform::db::requireOpen(state.ConnessioneSuite);
    // A code already present returns false without writing.
    if (suite.scalar(QStringLiteral("select count(*) from Operatori where CodiceUtente=?"), {codiceUtente}).toInt() > 0)
        return false;
    // Only CodiceUtente is given a value in the new row.
    suite.execute(QStringLiteral("insert into Operatori (CodiceUtente) values (?)"), {codiceUtente});
    return true;
}

void deleteSuiteOperator(ProgramState& state, const QString& codiceUtente)
{
    platform::db::requireOpen(state.ConnessioneSuite)
        .execute(QStringLiteral("delete from Operatori where CodiceUtente=?"), {codiceUtente});
}

} // namespace amministrazione
