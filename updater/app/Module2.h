#pragma once
// The updater's two shared connections and the opener on the suite database.
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>

namespace tidewell {

struct ProgramState;

// Opens the system connection (with the shared system lock) and the suite
// connection. False after an error, which has been shown; a failure on the
// system connection leaves the suite connection unopened.
bool ApriDatabase(ProgramState& state);

// A recordset of the text on the suite connection; nothing after an error,
// which has been shown.
platform::db::RecordsetPtr Brixola(ProgramState& state, const QString& sql, const QVariantList& values = {});

} // namespace tidewell
