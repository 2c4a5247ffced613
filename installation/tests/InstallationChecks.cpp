/*
 * Helpers shared by the installation tests: they run external programs (the builder and sqlite3)
 * and capture their exit code and output, open installation databases through the suite's
 * connection text, and reduce a connection's catalogue or a folder tree to sorted or ordered text
 * lists that tests compare with EXPECT_EQ.
 */
#include "installation/tests/InstallationChecks.h"

#include "platform/db/Dialect.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <algorithm>

namespace installation::test {

namespace {

// Waits up to 120000 ms (two minutes). On timeout it kills the process and returns with exitCode
// left at -1 and only the error text set.
ProcessResult run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForFinished(120000)) {
        result.errors = QStringLiteral("%1 did not finish: %2").arg(program, process.errorString());
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crashed process reports -1, so callers comparing with 0 treat a crash as a failure.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

QString builderProgram()
{
    return QDir::cleanPath(QString::fromLocal8Bit(qgetenv("BRX_BUILD_DIR")) + QStringLiteral("/tools/brx_mkinstall"));
}

QString descriptionsFolder()
{
    return testSourceDir() + QStringLiteral("/installation/databases");
}

ProcessResult runBuilder(const QStringList& arguments)
{
    return run(builderProgram(), arguments);
}

ProcessResult runSqlite3(const QString& file, const QString& sql)
{
    return run(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, sql});
}

platform::db::ConnectionPtr openAccessFile(const QString& file)
{
    return platform::db::Connection::open(
        QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;Uid=Admin;Pwd=;").arg(file));
}

// Tables are keyed in lower case and columns keep the dialect's order, so equal catalogues mean
// the same columns in the same order. Without types, each entry is just the column name.
Catalogue catalogue(platform::db::Connection& connection, bool withTypes)
{
    Catalogue result;
    const auto& dialect = connection.dialect();
    for (const QString& table : dialect.tables(connection)) {
        QStringList columns;
        for (const auto& column : dialect.columns(connection, table)) {
            QString text = column.name.toLower();
            if (withTypes)
                text += QStringLiteral(":%1:%2:%3").arg(column.type).arg(column.size).arg(column.autoIncrement);
            columns.append(text);
        }
        // A second table whose name differs only in case replaces the first.
        result.insert(table.toLower(), columns);
    }
    return result;
}

QStringList listTree(const QString& folder)
{
    QStringList entries;
    // Includes hidden entries and walks subfolders. Folders get a trailing slash so that they
    // differ from files.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(folder).relativeFilePath(path);
        entries.append(it.fileInfo().isDir() ? rel + QLatin1Char('/') : rel);
    }
    // Sorting makes the list independent of iteration order.
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace installation::test
