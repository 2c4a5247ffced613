#pragma once
// Where the tests that run windows under Xvfb keep their screenshots: the
// folder BRX_SHOTS_DIR names when it is set (to look at them after the run),
// else a folder of the test's own.
#include <QString>

// The screenshot folder, created when missing.
QString shotsFolder(const QString& fallback);
// A picture of that name in the screenshot folder; an old one is removed.
QString shotFile(const QString& fallback, const QString& name);
