#pragma once
// The operator registry's SQL, as named queries: the company's operatori and
// the suite's login list.
#include "platform/db/Recordset.h"

#include <QString>

namespace platform::host {
class Applicazione;
}

namespace toroperatori {

// Null InvioSMS and Chat flags become 0 in every row; a statement that fails
// is passed over.
void zeroNullFlags(platform::host::Applicazione& host);

// The id and code of every operator whose code the company database's engine
// takes for this one, as its unique index on the code compares (SQLite:
// ASCII letter case folded; MariaDB: accents and case folded, trailing blanks
// ignored), to tell a duplicate code.
platform::db::RecordsetPtr openOperatorsWithCode(platform::host::Applicazione& host, const QString& codiceUtente);

// Adds the code to the suite's login list (Parametri/Brixola.mdb) with its
// default company, unless the list has it already. Throws platform::Error.
void registerInSuite(platform::host::Applicazione& host, const QString& codiceUtente, const QVariant& codiceDitta);

} // namespace toroperatori
