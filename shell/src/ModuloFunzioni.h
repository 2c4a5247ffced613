#pragma once
// Small helpers of the main program, and the opener of recordsets on its own
// connection to the system database.
#include "platform/db/Recordset.h"
#include "platform/text/DbValues.h"

#include <QString>
#include <QVariant>

namespace varello {

struct ProgramState;

// Cuts the text (the argument itself too) before its first NUL; returns it.
QString StripNulls(QString& text);
using platform::text::NullToStr;
using platform::text::NullToZero;
// "Ver " and the program's major, minor and revision: "Ver 2.1.7".
QString Versione();
// The program's major, minor and revision as "2.1.7".
QString versionNumbers();

// Opens the SQL text on the system connection. On failure shows the error box
// and returns null; the caller goes on.
platform::db::RecordsetPtr TorOpenRecordset(ProgramState& state, const QString& sql,
                                            const QVariantList& values = {});

} // namespace varello
