#pragma once
// The updater's statements on the suite, company and system databases, by name.
#include "platform/db/Recordset.h"

#include <QDateTime>
#include <QString>

namespace tidewell {

struct ProgramState;

// The run row's state while the wizard is open.
inline const QString kCollegamentoInCorso = QStringLiteral("Collegamento al server degli aggiornamenti in corso");

// The login lists of the suite database, in code order; nothing after an error
// (shown by Brixola).
platform::db::RecordsetPtr loginOperators(ProgramState& state);
platform::db::RecordsetPtr loginCompanies(ProgramState& state);
// The aziende row of a company code (bound); nothing after an error (shown).
platform::db::RecordsetPtr companyRow(ProgramState& state, const QString& code);
// The operator's row of the company database (code bound). Throws platform::Error.
platform::db::RecordsetPtr companyOperator(ProgramState& state, const QString& code);

// The run table. openRunTable and writeRunRow throw platform::Error (no table, no
// connection). writeRunRow empties the table and adds the run row, in one
// transaction, and returns the recordset standing on it.
platform::db::RecordsetPtr openRunTable(ProgramState& state);
platform::db::RecordsetPtr writeRunRow(ProgramState& state, const QDateTime& now);
void deleteRunRows(ProgramState& state);
// The run row's descrizione, when the wizard's run table stands on a row.
void setRunRowDescription(ProgramState& state, const QString& text);

// The workstation sessions still active; closing them all is one statement.
platform::db::RecordsetPtr activeSessions(ProgramState& state);
void closeActiveSessions(ProgramState& state);

} // namespace tidewell
