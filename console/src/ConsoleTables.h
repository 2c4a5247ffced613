#pragma once
// The console's statements, by name. Codes are bound values, never part of a
// statement.
#include "platform/db/Recordset.h"

#include <QString>

namespace amministrazione {

struct ProgramState;

// The aziende row of a company code on the suite connection. Throws platform::Error.
platform::db::RecordsetPtr companyRow(ProgramState& state, const QString& codiceAzienda);

// The reference structure's versions, newest (highest id) first; nothing after
// the opener's box.
platform::db::RecordsetPtr referenceVersions(ProgramState& state);

// The login lists of the suite database, in code order; nothing after the opener's box.
platform::db::RecordsetPtr loginCompanies(ProgramState& state);
platform::db::RecordsetPtr loginOperators(ProgramState& state);

// The operator's row of the current company; nothing after the opener's box.
platform::db::RecordsetPtr companyOperator(ProgramState& state, const QString& codiceUtente);

// What the console window's tree and views show, each nothing after the opener's
// box: the companies in code order; the current company's versions (newest
// first) and access log (newest first); the suite's login operators; the
// workstation sessions, only the active ones or all; the update-run table.
platform::db::RecordsetPtr treeCompanies(ProgramState& state);
platform::db::RecordsetPtr companyVersions(ProgramState& state);
platform::db::RecordsetPtr accessLog(ProgramState& state);
platform::db::RecordsetPtr suiteOperators(ProgramState& state);
platform::db::RecordsetPtr sessions(ProgramState& state, bool closedToo);
platform::db::RecordsetPtr updateRun(ProgramState& state);

// The session row of that id (bound); nothing after the opener's box.
platform::db::RecordsetPtr sessionRow(ProgramState& state, qlonglong id);
// Deletes every session row. Throws platform::Error.
void deleteAllSessions(ProgramState& state);
// An empty recordset on the current company's chat, to add a message to; nothing
// after the opener's box.
platform::db::RecordsetPtr newChatRow(ProgramState& state);
// Empties the current company's access log. Throws platform::Error.
void emptyAccessLog(ProgramState& state);

// True while an active session of the system database names the company. Throws
// platform::Error.
bool companyHasActiveSession(ProgramState& state, const QString& codiceAzienda);
// Deletes the company's aziende row, and nothing else of it. Throws platform::Error.
void deleteCompanyRow(ProgramState& state, const QString& codiceAzienda);
// Adds an operator code to the suite's login list; false when it is there
// already. Throws platform::Error.
bool addSuiteOperator(ProgramState& state, const QString& codiceUtente);
// Deletes an operator code from the suite's login list. Throws platform::Error.
void deleteSuiteOperator(ProgramState& state, const QString& codiceUtente);

} // namespace amministrazione
