#pragma once
// Fixture rows for the search window: a customers table (with a password
// column) and saved views, in a SQLite file of a folder.
#include "platform/db/Connection.h"

#include <QString>

namespace searchfixture {

// Creates <folder>/Ricerca.mdb with tables Clienti and viste and opens it.
platform::db::ConnectionPtr create(const QString& folder);

} // namespace searchfixture
