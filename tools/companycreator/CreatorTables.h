#pragma once
// The creator's statements on the suite database and on the new company's
// database. Every value is bound.
#include "tools/companycreator/Registration.h"

#include "platform/db/Connection.h"

namespace fondaria::tables {

// True when aziende has a row with that company code (its key).
bool isCompanyRegistered(platform::db::Connection& suite, const QString& code);

// Every row still in the old Jet form is rewritten to the Access driver form.
void rewriteOldJetRows(platform::db::Connection& suite);

// The new company's row; Master, Simulazione, Demo and CodiceMaster False.
void insertCompany(platform::db::Connection& suite, const QString& code, const Registration& registration);

// The login list's row with only the operator code, when no row has it.
void addSuiteOperator(platform::db::Connection& suite, const QString& code);

// The company's first operator, when no row has the code: menu "Full", every
// right, administrator, the password as stored (a hash).
void addCompanyOperator(platform::db::Connection& company, const QString& code, const QString& storedPassword);

} // namespace fondaria::tables
