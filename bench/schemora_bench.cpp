// Times whole Schemora runs (structure and reference data stages, in process):
// a company already up to date with the installation's full reference
// structure (checked to come out with the structure it had), an empty company, and synthetic references of 10, 50 and 200
// tables, up to date and empty.
//   schemora_bench <installation folder> [repetitions]
#include "tools/schemaupgrade/UpgradeJob.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// All results go to stdout through this stream, one table row per case.
QTextStream out(stdout);

platform::db::ConnectionPtr openFile(const QString& file)
{
    platform::db::ConnectionInfo info;
    info.engine = platform::db::Engine::Access;
    info.file = file;
    return platform::db::Connection::open(info);
}

// Removes the file and leaves one of zero length; an empty company is this file.
void emptyFile(const QString& file)
{
    QFile::remove(file);
    QFile f(file);
    f.open(QIODevice::WriteOnly);
}

// QFile::copy does not overwrite, so the target is removed first; the copy is then made
// owner-readable and writable whatever the source's permissions.
void copyFile(const QString& from, const QString& a)
{
    QFile::remove(a);
    if (!QFile::copy(from, a))
        throw std::runtime_error(("cannot copy " + from + " to " + a).toStdString());
    QFile(a).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A program folder with the suite database naming company BENCH (database/Bench.mdb).
void prepareFolder(const QString& folder)
{
    QDir().mkpath(folder + QStringLiteral("/Parametri"));
    QDir().mkpath(folder + QStringLiteral("/database"));
    const QString suite = folder + QStringLiteral("/Parametri/Brixola.mdb");
    emptyFile(suite);
    auto c = openFile(suite);
    c->execute(QStringLiteral("CREATE TABLE aziende (id counter primary key, CodiceAzienda text(50), connessione text(255), "
                              "Database text(255), connessione2 text(255), AddPath yes/no)"));
    // The run finds its company through this row by the code BENCH, the same code measure passes
    // on the command line.
    c->execute(QStringLiteral("INSERT INTO aziende (CodiceAzienda, connessione, Database, connessione2, AddPath) "
                              "VALUES ('BENCH', 'Driver={Microsoft Access Driver (*.mdb)};Dbq=', 'Bench.mdb', ';Uid=Admin;Pwd=;', True)"));
}

// A reference of n tables of 12 columns and 2 indexes each, with DatiSistema.
void syntheticReference(const QString& file, int n)
{
    // The result has n + 1 tables, counting DatiSistema, which is why the rows below report n + 1.
    emptyFile(file);
    auto c = openFile(file);
    platform::db::Transaction t(*c);
    c->execute(QStringLiteral("CREATE TABLE DatiSistema (id counter primary key, nometabella text(50), nomechiave text(50), "
                              "tipo text(1), aggiorna text(1))"));
    for (int i = 0; i < n; ++i) {
        // Names run Tabella000, Tabella001 and so on up to Tabella199 for the largest case.
        const QString name = QStringLiteral("Tabella%1").arg(i, 3, 10, QLatin1Char('0'));
        c->execute(QStringLiteral("CREATE TABLE %1 (id counter primary key, Codice text(20), Descrizione text(100), "
                                  "Note memo, Importo currency, Quantita long, Prezzo double, Data datetime, Attivo yes/no, "
                                  "Riferimento text(50), idoperatore text(50), iddata datetime)").arg(name));
        c->execute(QStringLiteral("CREATE INDEX %1_Codice ON %1 (Codice)").arg(name));
        c->execute(QStringLiteral("CREATE INDEX %1_Data ON %1 (Data, Codice)").arg(name));
    }
    t.commit();
}

struct Measure {
    double median = 0;
    double minimum = 0;
};

// before() and the building of a new job from the parsed command line stay outside the clock; only
// run() is timed. After sorting, the median is the element at size / 2: with 5 repetitions the
// third, with 4 the upper of the two middle ones. The minimum is the first element.
Measure measure(int repetitions, const std::function<void()>& before, const QString& folder)
{
    QList<double> times;
    for (int i = 0; i < repetitions; ++i) {
        before();
        schemora::SilentProgress progress;
        schemora::UpgradeJob job(*schemora::CommandLine::parse(folder + QStringLiteral(",BENCH")), progress);
        QElapsedTimer clock;
        clock.start();
        job.run();
        times.append(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times.at(times.size() / 2), times.first()};
}

// The widths 40, 7, 12 and 10 match the header printed in main.
void row(const QString& testCase, int tables, const Measure& m)
{
    out << testCase.leftJustified(40) << QString::number(tables).rightJustified(7)
        << QString::number(m.median, 'f', 1).rightJustified(12) << QString::number(m.minimum, 'f', 1).rightJustified(10)
        << Qt::endl;
}

// Counts only the tables listed in sqlite_master, leaving out SQLite's own tables and the
// ExtractCatalog scratch tables.
int count(const QString& file)
{
    auto c = openFile(file);
    return c->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                    "AND name NOT LIKE 'ExtractCatalog%'")).toInt();
}

// The company's structure as its definitions; the scratch tables are not the company's.
QString schema(const QString& file)
{
    auto c = openFile(file);
    auto r = c->openRecordset(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'ExtractCatalog%' "
                                             "ORDER BY type, name"));
    QString text;
    for (r->moveFirst(); !r->eof(); r->moveNext())
        text += r->text(QStringLiteral("type")) + u'|' + r->text(QStringLiteral("name")) + u'|'
            + r->text(QStringLiteral("sql")) + u'\n';
    return text;
}

// An up-to-date company must come out of the runs with the structure it had.
Measure measureUpToDate(int repetitions, const QString& folder, const QString& company)
{
    // The snapshot is taken once before the runs and compared only after all of them.
    const QString before = schema(company);
    const Measure m = measure(repetitions, [] {}, folder);
    if (schema(company) != before)
        throw std::runtime_error("a run on an up-to-date company changed its structure");
    return m;
}

// An empty company must come out of each run with every table of the reference.
Measure measureFromEmpty(int repetitions, const QString& folder, const QString& company, const QString& reference)
{
    // The company is emptied before every repetition, but the table count is checked only after
    // the last one.
    const Measure m = measure(repetitions, [&] { emptyFile(company); }, folder);
    if (count(company) != count(reference))
        throw std::runtime_error("a run on an empty company did not make every table of the reference");
    return m;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: schemora_bench <installation folder> [repetitions]\n");
        return 2;
    }
    const QString installation = args.at(1);
    // At least one repetition, so measure never sorts an empty list.
    const int repetitions = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 5;

    QTemporaryDir dir;
    const QString folder = dir.path();
    prepareFolder(folder);
    const QString reference = folder + QStringLiteral("/Parametri/StrutturaBase.mdb");
    const QString company = folder + QStringLiteral("/database/Bench.mdb");
    // A copy of the reference kept outside Parametri. The tables are counted from it, and in the
    // synthetic cases it is the file the reference and the company are copied from.
    const QString original = folder + QStringLiteral("/riferimento-originale.mdb");

    out << QStringLiteral("case").leftJustified(40) << QStringLiteral("tables").rightJustified(7)
        << QStringLiteral("median ms").rightJustified(12) << QStringLiteral("min ms").rightJustified(10) << Qt::endl;
    try {
        // The installation's reference structure and demo company.
        copyFile(installation + QStringLiteral("/Parametri/StrutturaBase.mdb"), reference);
        copyFile(reference, original);
        const int tables = count(original);
        copyFile(installation + QStringLiteral("/database/Demo.mdb"), company);
        // An untimed run first, so the demo company is up to date before the up-to-date case.
        measure(1, [] {}, folder); // brings the demo company up to date
        row(QStringLiteral("installation reference, up to date"), tables, measureUpToDate(repetitions, folder, company));
        row(QStringLiteral("installation reference, empty company"), tables,
            measureFromEmpty(repetitions, folder, company, original));

        for (int n : {10, 50, 200}) {
            // The company starts as a copy of the reference itself, so it is already up to date
            // for the first case.
            syntheticReference(original, n);
            copyFile(original, reference);
            copyFile(original, company);
            row(QStringLiteral("synthetic, up to date"), n + 1, measureUpToDate(repetitions, folder, company));
            row(QStringLiteral("synthetic, empty company"), n + 1, measureFromEmpty(repetitions, folder, company, original));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "schemora_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
