// How long the batch insert takes to copy rows into a SQLite work table,
// against the sqlite3 shell importing the same rows from a CSV file into the
// same empty table. Each side starts from a copy of the same empty database:
// the shell's time is the whole process (start, read, import, commit), ours is
// opening the connection, insertRows and closing.
// Usage: bench_batchinsert [rows] [runs]
#include "bench/rows/BenchRows.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

using namespace platform::db;

namespace {

QString connectionString(const QString& file)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(file);
}

// A value as the shell imports it: the text SQLite stores for it.
QString csvField(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return v.toString();
    }
}

void writeCsv(const QString& file, const QList<QVariantList>& rows)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
    for (const QVariantList& row : rows) {
        QStringList fields;
        for (const QVariant& v : row)
            fields.append(csvField(v));
        f.write(fields.join(u',').toUtf8() + '\n');
    }
}

void freshCopy(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(from));
        std::exit(1);
    }
}

qint64 count(const QString& file)
{
    return Connection::open(connectionString(file))->scalar(QStringLiteral("select count(*) from t")).toLongLong();
}

qint64 timeShell(const QString& file, const QString& csv)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-csv"), file,
                                        QStringLiteral(".import %1 t").arg(csv)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    return t.nsecsElapsed();
}

qint64 timeBatch(const QString& file, const QList<QVariantList>& rows)
{
    QElapsedTimer t;
    t.start();
    auto db = Connection::open(connectionString(file));
    insertRows(*db, QStringLiteral("t"), bench::rowColumns(), rows);
    db->close();
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto [rowCount, runs] = bench::counts(argc, argv);
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.mdb"));
    const QString work = dir.filePath(QStringLiteral("work.mdb"));
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    QFile(empty).open(QIODevice::WriteOnly);
    Connection::open(connectionString(empty))->execute(bench::createTable(QStringLiteral("t"), false));
    const QList<QVariantList> rows = bench::makeRows(rowCount);
    writeCsv(csv, rows);

    // One warm-up each, then the best of the runs, the two alternating.
    qint64 shell = std::numeric_limits<qint64>::max(), batch = shell;
    for (int r = 0; r <= runs; ++r) {
        freshCopy(empty, work);
        const qint64 s = timeShell(work, csv);
        if (count(work) != rowCount) {
            std::fprintf(stderr, "sqlite3 imported %lld rows, expected %d\n", count(work), rowCount);
            return 1;
        }
        freshCopy(empty, work);
        const qint64 b = timeBatch(work, rows);
        if (count(work) != rowCount) {
            std::fprintf(stderr, "insertRows wrote %lld rows, expected %d\n", count(work), rowCount);
            return 1;
        }
        if (r > 0) {
            shell = std::min(shell, s);
            batch = std::min(batch, b);
        }
    }
    std::printf("rows: %d, best of %d runs\n", rowCount, runs);
    std::printf("(a) sqlite3 .import of the rows as CSV:          %.1f ms\n", shell / 1e6);
    std::printf("(b) open + insertRows + close:                   %.1f ms\n", batch / 1e6);
    std::printf("ratio b/a: %.2f\n", double(batch) / double(shell));
    return 0;
}
