#pragma once
// Schemora's exit code, read by the programs that run it (the console, the
// updater, the company creator), what they tell their user of it, and the
// run's log where each run writes its result.
#include <QString>

namespace schemora {

enum RunResult : int {
    Upgraded = 0,       // the company has the reference's structure and data
    NotUpgraded = 1,    // no company row, its database not opened, or an error stop (its box shown)
    UpgradedInPart = 2, // some of the reference's structure could not be made (its box named it)
};

// Parametri/Schemora.log under the program folder.
QString runLogFile(const QString& programFolder);
// A line of the log: the time, the company's code, the text, all on the one
// line (platform::text::oneLine), whatever a code or an error text holds.
QString runLogLine(const QString& company, const QString& text);
// The result line's text of a run that upgraded the company in part, before
// what it could not make ("; " between the items).
QString inPartText();

// The line a caller shows for a run that ended with exitCode (-1: the program
// crashed) on the company; empty for an upgraded company. A run that upgraded it
// in part is told with what it could not make, read back from the log.
QString runResultText(int exitCode, const QString& company, const QString& programFolder);

} // namespace schemora
