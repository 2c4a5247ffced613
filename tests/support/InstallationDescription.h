#pragma once
// A fixture's database laid out from the installation's own descriptions
// (installation/databases), by the builder the build made, so tests run on the
// tables a real installation has.
#include "tests/support/FixtureHost.h"

#include <QString>

namespace fixture {

// Applies one description ("company", "menu-schema", ...) to one of the host's
// databases with brx_mkinstall. Throws platform::Error naming the builder's
// complaint when it fails. The test target depends on brx_mkinstall.
void applyDescription(FixtureHost& host, FixtureHost::Db which, const QString& description);

} // namespace fixture
