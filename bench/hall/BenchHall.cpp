/*
 * Helpers the hall benches share: fail reports and exits with 1, runOrFail waits for a program and
 * fails on a crash or a nonzero exit, and BenchHall builds its host inside its own temporary
 * folder.
 */
#include "bench/hall/BenchHall.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <cstdlib>

void fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

void runOrFail(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // A program that cannot start also makes waitForFinished return false, so it fails the bench
    // too, with whatever it wrote to stderr.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()));
}

namespace {

// The temporary files of the bench and of the programs it starts stay in dir.
QString hallFolder(const QTemporaryDir& dir)
{
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(tmp);
    qputenv("TMPDIR", QFile::encodeName(tmp));
    return dir.filePath(QStringLiteral("sala"));
}

} // namespace

// dir is built before host, so hallFolder can use it here and set TMPDIR before the host's
// constructor runs.
BenchHall::BenchHall() : host(hallFolder(dir))
{
    host.setUser(QStringLiteral("mrossi"));
    host.setNomeDitta(QStringLiteral("Sala Roma"));
}
