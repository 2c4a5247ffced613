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

} // namespace amministrazione
