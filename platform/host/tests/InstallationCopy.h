#pragma once
// Test installations: a copy of the ready installation the build laid out, whose
// databases a test then arranges.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

namespace hosttest {

// Copies the build's installation into target, leaving out its bin/ (tests put
// there only what they need). Fails the current test when nothing was copied.
void copyInstallation(const QString& target);
// Copies a file, creating its folder; replaces an existing file.
void copyFile(const QString& from, const QString& to);
// An Access (SQLite) database file of a test installation.
platform::db::ConnectionPtr openAccess(const QString& file);
// Lays the demo company into a fresh database of the MariaDB test server as a
// hall's company is made: the structure upgrader's schema, then the demo's
// seed rows (the builder `mkinstall` with --through-upgrader). Its connection
// string; empty after a failure of the current test.
QString layDemoOnMariaDb(const QString& database, const QString& mkinstall);
// The same, and the installation's DEMO row pointed at it.
QString moveDemoToMariaDb(const QString& programFolder, const QString& database, const QString& mkinstall);

} // namespace hosttest
