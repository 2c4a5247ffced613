#pragma once
// The main program's SQL, as named queries its windows call: the suite's
// operators and companies, the simulated companies made from backup files, the
// access log of the company, the stale-session rule of Connessioni, the update
// lock Tidewell, the component versions, the company's parameters and its last
// winning.
#include "platform/db/Recordset.h"
#include "platform/clock/Clock.h"

#include <QDate>
#include <QString>

namespace platform::host {
class Applicazione;
}

namespace varello {

struct ProgramState;

// Access-log actions.
inline const QString kLoginOk = QStringLiteral("Login Ok");
inline const QString kWrongPassword = QStringLiteral("PWD errata");
inline const QString kNotEnabled = QStringLiteral("Non abilitato");
inline const QString kClosing = QStringLiteral("Chiusura");

// Adds one LogAccesso row to the current company: operator, action, now, the
// workstation's name. The typed password is never written.
void writeAccessLog(platform::host::Applicazione& host, const QString& utente, const QString& azione);

// The operator's row of the current company's operatori (code bound).
platform::db::RecordsetPtr openCompanyOperator(platform::host::Applicazione& host, const QString& codiceUtente);

// The operators of the suite database, for the login's list.
platform::db::RecordsetPtr openSuiteOperators(platform::host::Applicazione& host);
// The companies of the suite database, by code (the login's list), and all of
// them to add rows to.
platform::db::RecordsetPtr openCompaniesByCode(platform::host::Applicazione& host);
platform::db::RecordsetPtr openCompanies(platform::host::Applicazione& host);
// Deletes every simulated company.
void deleteSimulatedCompanies(platform::host::Applicazione& host);

// A backup file's company code: its full path with every separator and ":" made
// "_", cut to its last 16 characters, then every ".mdb" taken out (any case).
QString simulatedCompanyCode(const QString& fullPath);
// Its long name: the full path with every separator and ":" made "_".
QString simulatedCompanyName(const QString& fullPath);
// Adds the aziende row of a backup file to an open recordset of aziende.
void addSimulatedCompany(platform::db::Recordset& aziende, const QString& fullPath);

// The stale-session selection of Connessioni for a day: active rows from
// 'LocalHost', started before that day or without an operator.
QString staleSessionsQuery(const QDate& oggi);
// Closes the stale sessions on the program's own system connection; the number
// closed, -1 when the selection could not be opened (its box was shown).
int closeStaleSessions(ProgramState& state, const QDate& oggi = platform::clock::today());

// The update lock's rows (system database), and its table as the login creates
// it when missing.
platform::db::RecordsetPtr openUpdateLock(platform::host::Applicazione& host);
void createUpdateLockTable(platform::host::Applicazione& host);

// The libraries the component check verifies (table versionidll of the menu database).
platform::db::RecordsetPtr openComponentVersions(platform::host::Applicazione& host);

// The company's parameters, and its last winning (at most one row).
platform::db::RecordsetPtr openParameters(platform::host::Applicazione& host);
platform::db::RecordsetPtr openLastWinning(platform::host::Applicazione& host);

} // namespace varello
