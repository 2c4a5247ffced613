#pragma once
// The console's own connections to the installation's databases, one recordset
// opener per connection, and the paths of a company's database files. Every other
// part of the console reaches the databases through these.
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>

namespace amministrazione {

struct ProgramState;

// Opens the system (with the shared system lock), suite and menu connections, in
// that order. False after its error box; the connections opened before a failure
// stay open.
bool ApriDatabase(ProgramState& state);

// Opens the reference structure connection on that file; false after its box.
bool ApriDatabaseBase(ProgramState& state, const QString& file);
// Closes and releases the reference structure connection.
bool ChiudiDatabaseBase(ProgramState& state);

// Makes the company of that code (bound, never part of the statement) the current
// one. An unknown code: false, no box, the previous company stays current. A
// failed open: its box, false, and no company connection.
bool ApriDitta(ProgramState& state, const QString& codiceAzienda);

// Closes and releases the company connection and forgets its text.
void closeCompany(ProgramState& state);

// True when the company of that code is kept on SQL Server (by its connection
// string); false for another engine, an unknown code or a failure.
bool isSqlServerCompany(ProgramState& state, const QString& codiceAzienda);

// The database file of a company's kind of copy, "Originale", "Backup" or "Temp"
// (any letter case); empty for another kind or an unknown company.
QString PercorsoDatabaseDitta(ProgramState& state, const QString& codiceAzienda, const QString& tipo);

// Recordset openers: a statement with bound values on the company, menu, reference
// structure, system and suite connections. Nothing after the opener's error box.
platform::db::RecordsetPtr TorOpenRecordSet(ProgramState& state, const QString& sql, const QVariantList& values = {});
platform::db::RecordsetPtr TorOpenRecordSetMenu(ProgramState& state, const QString& sql,
                                                const QVariantList& values = {});
platform::db::RecordsetPtr TorOpenRecordSetBase(ProgramState& state, const QString& sql,
                                                const QVariantList& values = {});
platform::db::RecordsetPtr TorOpenRecordSetLicenza(ProgramState& state, const QString& sql,
                                                   const QVariantList& values = {});
platform::db::RecordsetPtr TorOpenRecordSetBrixola(ProgramState& state, const QString& sql,
                                                   const QVariantList& values = {});

} // namespace amministrazione
