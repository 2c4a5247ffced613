/*
 * Thin wrappers that give the updater's statements names. Each one sends a SuiteQueries statement
 * or a literal one through Brixola, ApriRecordset or ApriRecordsetDitta, or executes it directly
 * on the system connection. writeRunRow leaves the run table holding the one row it adds.
 * setRunRowDescription later edits whatever row state.runTable stands on.
 */
#include "updater/app/UpdaterTables.h"

#include "platform/db/Connection.h"
#include "platform/systemdb/SuiteQueries.h"
#include "updater/app/ModTidewell.h"
#include "updater/app/Module2.h"
#include "updater/app/ProgramState.h"

namespace tidewell {

using platform::db::RecordsetPtr;
namespace SuiteQueries = platform::systemdb::SuiteQueries;

RecordsetPtr loginOperators(ProgramState& state)
{
    // Brixola reports an error itself, so callers get no recordset rather than an exception.
    return Brixola(state, SuiteQueries::loginOperators());
}

RecordsetPtr loginCompanies(ProgramState& state)
{
    return Brixola(state, SuiteQueries::loginCompanies());
}

RecordsetPtr companyRow(ProgramState& state, const QString& code)
{
    return Brixola(state, SuiteQueries::companyRow(), {code});
}

RecordsetPtr companyOperator(ProgramState& state, const QString& code)
{
    // This goes through the company database helper, not the suite one, and the code is bound as a
    // parameter.
    return ApriRecordsetDitta(state, SuiteQueries::companyOperator(), {code});
}

RecordsetPtr openRunTable(ProgramState& state)
{
    return ApriRecordset(state, SuiteQueries::updateRunTable());
}

RecordsetPtr writeRunRow(ProgramState& state, const QDateTime& now)
{
    // requireOpen is where a missing system connection becomes the platform::Error that the header
    // promises.
    platform::db::Connection& sistema = platform::db::requireOpen(state.sistema);
    platform::db::Transaction transaction(sistema);
    // The table is emptied before the insert, inside the same transaction, so an earlier run row
    // does not survive next to the new one.
    sistema.execute(SuiteQueries::emptyUpdateRunTable());
    RecordsetPtr run = openRunTable(state);
    run->addNew();
    run->setValue(QStringLiteral("idData"), now.date());
    // The time is stored as text, so 9:05:07 in the morning is written as "09:05:07".
    run->setValue(QStringLiteral("Orario"), now.time().toString(QStringLiteral("HH:mm:ss")));
    run->setValue(QStringLiteral("descrizione"), kCollegamentoInCorso);
    run->update();
    // The commit comes only after update(), so the emptying and the new row are committed
    // together.
    transaction.commit();
    return run;
}

void deleteRunRows(ProgramState& state)
{
    platform::db::requireOpen(state.sistema).execute(SuiteQueries::emptyUpdateRunTable());
}

void setRunRowDescription(ProgramState& state, const QString& text)
{
    // With no recordset, or one past its last row, the call does nothing instead of failing.
    if (!state.runTable || state.runTable->eof())
        return;
    state.runTable->setValue(QStringLiteral("descrizione"), text);
    state.runTable->update();
}

RecordsetPtr activeSessions(ProgramState& state)
{
    return ApriRecordset(state, QStringLiteral("select * from connessioni where attiva<>0"));
}

void closeActiveSessions(ProgramState& state)
{
    // The bound false is written to every active row, and the filter matches the one
    // activeSessions lists.
    platform::db::requireOpen(state.sistema)
        .execute(QStringLiteral("update connessioni set attiva=? where attiva<>0"), {false});
}

} // namespace tidewell
