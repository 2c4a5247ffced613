#pragma once
// What the benches that drive a hall's forms start from, and how they give up.
#include "tests/support/FixtureHost.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Prints what went wrong and ends the bench with 1.
[[noreturn]] void fail(const QString& what);
// Runs a program (brx_mkinstall, a converter) to its end; fails the bench unless it ends with 0.
void runOrFail(const QString& program, const QStringList& arguments);

// A temporary folder whose tmp/ is TMPDIR for the bench and what it starts, and
// the host on its "sala" folder: user mrossi of Sala Roma.
struct BenchHall {
    BenchHall();

    QTemporaryDir dir; // first: the host's folder is inside it
    fixture::FixtureHost host;
};
