// How long a snapshot recordset takes to read a large SQLite table, against the
// sqlite3 shell printing the same rows. Usage: bench_recordset [rows] [runs]
#include "bench/rows/BenchRows.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

using namespace platform::db;

// Times one run of the sqlite3 shell given the database file and a single query as arguments, so
// it runs the query and exits. The time covers starting the process, reading and printing. Output
// goes to the null device, so the cost of writing to a terminal or pipe is left out.
static qint64 timeShell(const QString& file)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {file, QStringLiteral("select * from t")});
    // Waiting with -1 means no timeout. A start failure or a nonzero exit ends the whole benchmark
    // with status 1, because the time of a failed run would mean nothing.
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", qPrintable(p.errorString()));
        std::exit(1);
    }
    return t.nsecsElapsed();
}

// The clock covers opening the connection, opening the recordset and reading every field of every
// row. The checks come after the clock is read, so they are not timed.
static qint64 timeRecordset(const QString& file, int expectedRows)
{
    QElapsedTimer t;
    t.start();
    auto db = Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;Uid=Admin;Pwd=;").arg(file));
    auto rs = db->openRecordset(QStringLiteral("select * from t"));
    const int fields = rs->fieldCount();
    // Counts the non-null values read. This uses every value, and a table whose values are all
    // null gives 0 and fails the check below.
    qint64 check = 0;
    int rows = 0;
    while (!rs->eof()) {
        for (int i = 0; i < fields; ++i)
            check += rs->value(i).isNull() ? 0 : 1;
        ++rows;
        rs->moveNext();
    }
    const qint64 ns = t.nsecsElapsed();
    // Three checks must all pass: the rows walked, the row count the recordset reports, and at
    // least one non-null value.
    if (rows != expectedRows || rs->recordCount() != expectedRows || check == 0) {
        std::fprintf(stderr, "recordset read %d rows, expected %d\n", rows, expectedRows);
        std::exit(1);
    }
    return ns;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto [rows, runs] = bench::counts(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.mdb"));
    QFile(file).open(QIODevice::WriteOnly);
    {
        // The setup connection lives only in this block, so it is destroyed before any timed run
        // opens its own.
        auto db = Connection::open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(file));
        db->execute(bench::createTable(QStringLiteral("t"), true));
        insertRows(*db, QStringLiteral("t"), bench::rowColumns(), bench::makeRows(rows));
    }
    // Warm the page cache once, then keep the best of each. The shell runs first,
    // while this process is small, so that starting it costs no more than usual.
    qint64 shell = std::numeric_limits<qint64>::max(), recordset = shell;
    // This warm-up run is discarded. If runs is 0, both bests stay at the qint64 maximum.
    timeShell(file);
    for (int r = 0; r < runs; ++r)
        shell = std::min(shell, timeShell(file));
    timeRecordset(file, rows);
    for (int r = 0; r < runs; ++r)
        recordset = std::min(recordset, timeRecordset(file, rows));
    std::printf("rows: %d, best of %d runs\n", rows, runs);
    std::printf("(a) sqlite3 \"select * from t\" > /dev/null: %.1f ms\n", shell / 1e6);
    std::printf("(b) open + openRecordset + read every field:  %.1f ms\n", recordset / 1e6);
    // Above 1, the recordset is slower. For example, 30 ms against 20 ms prints 1.50.
    std::printf("ratio b/a: %.2f\n", double(recordset) / double(shell));
    return 0;
}
