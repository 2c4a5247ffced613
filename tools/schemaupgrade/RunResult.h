#pragma once
// Schemora's exit code, read by the programs that run it (the console, the
// updater, the company creator), and what they tell their user of it.
#include <QString>

namespace schemora {

enum RunResult : int {
    Upgraded = 0,       // the company has the reference's structure and data
    NotUpgraded = 1,    // no company row, its database not opened, or an error stop (its box shown)
    UpgradedInPart = 2, // some of the reference's structure could not be made (its box named it)
};

// The line a caller shows for a run that ended with exitCode (-1: the program
// crashed) on the company; empty for an upgraded company.
QString runResultText(int exitCode, const QString& company);

} // namespace schemora
