// The search field's single-match lookup (Enter on a unique fiscal-code
// fragment, description loaded) over a company of many customers, against the
// database layer opening the control's Query once as a recordset.
// Usage: bench_searchfield [rows] [runs]. Works on a copy of the pristine
// installation beside the build, with the real host object and search window.
#include "bench/rows/BenchRows.h"
#include "controls/searchfield/PropertyBag.h"
#include "controls/searchfield/TorRicerca.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/host/impl/Applicazione.h"
#include "platform/ui/ScriptedMessageService.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

namespace {

// The control is given this query through its properties and the recordset reading opens it
// directly, so both figures run the same SQL over the same table.
const QString kQuery = QStringLiteral("select * from clienti order by cognome");
const QString kCompany = QStringLiteral("database/Demo.mdb");

// Ends the benchmark with status 1 whenever a setup step or a check shows the figures would mean
// nothing.
[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::exit(1);
}

// Copies every file under from to the same relative path under to, making each target's folders
// first; folders holding no files are not recreated, and any copy that fails ends the benchmark.
void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            fail(QStringLiteral("cannot copy ") + file);
    }
}

// Each customer's fiscal code carries i as exactly eight zero-padded digits between fixed letters:
// i = 42 gives RSSMRA00000042XY.
QString fiscalCode(int i)
{
    return QStringLiteral("RSSMRA%1").arg(i, 8, 10, QLatin1Char('0')) + QStringLiteral("XY");
}

// The demo company with these customers instead of its own.
void addCustomers(const QString& folder, int rows)
{
    // Opens the copied company file, not the pristine one, through the Access ODBC driver.
    auto db = platform::db::Connection::open(
        QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;").arg(QDir(folder).filePath(kCompany)));
    // Emptying the table first makes the customer count equal rows exactly, which open() checks
    // against recordCount().
    db->execute(QStringLiteral("delete * from Clienti"));
    QList<QVariantList> values;
    values.reserve(rows);
    // Codes 1-1 to 1-rows are all distinct, while surnames repeat every 5000 rows, first names
    // every 977 and birth dates every 20000 days, so the ordering by surname has many ties.
    for (int i = 1; i <= rows; ++i)
        values.append({QStringLiteral("1-%1").arg(i), QStringLiteral("Cognome%1").arg(i % 5000),
                       QStringLiteral("Nome%1").arg(i % 977), fiscalCode(i),
                       QDateTime(QDate(1950, 1, 1).addDays(i % 20000), QTime(0, 0))});
    platform::db::insertRows(*db, QStringLiteral("Clienti"),
                             {QStringLiteral("CodCliente"), QStringLiteral("Cognome"), QStringLiteral("Nome"),
                              QStringLiteral("CodFiscale"), QStringLiteral("DataNascita")},
                             values);
}

} // namespace

int main(int argc, char** argv)
{
    // Without an X display, the offscreen platform lets QApplication and the control's widgets
    // start on a headless machine.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto [rows, runs] = bench::counts(argc, argv);
    // The build folder is the parent of the executable's folder; both installations are looked up
    // under it.
    const QString build = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    // The scratch copy lives only as long as dir, which removes it when main returns.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    copyTree(build + QStringLiteral("/pristine-installation"), folder);
    addCustomers(folder, rows);
    // The search window the control creates at every lookup, in this installation's bin/.
    const QString window = folder + QStringLiteral("bin/KestraRicerca.so");
    QDir().mkpath(folder + QStringLiteral("bin"));
    QFile::copy(build + QStringLiteral("/installation/bin/KestraRicerca.so"), window);
    // Registers the copied library under KestraRicerca.Ricerca in the copy's bin folder.
    platform::components::ComponentRegistry(folder + QStringLiteral("bin")).add({QStringLiteral("KestraRicerca.Ricerca")},
                                                                                window);
    // Ownership passes to setService; boxes is kept as a plain pointer for reading back what the
    // lookups showed.
    auto* boxes = new platform::ui::ScriptedMessageService;
    platform::ui::setService(std::unique_ptr<platform::ui::MessageService>(boxes));

    brixoapplicazione::Applicazione host;
    host.setPercorso(folder);
    host.setUser(QStringLiteral("ADMIN"));
    host.Connetti();
    if (!host.ApriDitta(QStringLiteral("DEMO")))
        fail(QStringLiteral("the demo company does not open"));

    // Customer rows/2+1 is the single target: its eight digits occur in no other fiscal code,
    // since each code holds exactly one eight-digit run. With 1000 rows, unique is 501, the
    // fragment is 00000501 and the expected code is 1-501.
    const int unique = rows / 2 + 1;
    const QString fragment = QStringLiteral("%1").arg(unique, 8, 10, QLatin1Char('0'));
    txttorricerca::TorRicerca control;
    control.ReadProperties(txttorricerca::PropertyBag{{QStringLiteral("query"), kQuery},
                                                      {QStringLiteral("visualizza"), QStringLiteral("codfiscale,Cognome,nome")},
                                                      {QStringLiteral("camporicerca"), QStringLiteral("codCliente")},
                                                      {QStringLiteral("nomevista"), QStringLiteral("Anagrafica")}});
    control.setApplicazione(&host);
    // The control's inner line edit, where the typed fragment is placed.
    auto* box = control.findChild<QLineEdit*>(QStringLiteral("TxtRisultato"));
    const auto lookup = [&] {
        // Clearing the result first keeps a previous run's answer from passing the check below.
        control.setText(QString());
        box->setText(fragment);
        QElapsedTimer t;
        t.start();
        // Only the lookup itself is timed; the check after it falls outside the measured span.
        control.VerificaRicerca();
        const qint64 ns = t.nsecsElapsed();
        // A run counts only if the control settled on the expected customer, its description
        // begins with that fiscal code (the first field listed in visualizza) and no message box
        // appeared.
        if (control.Text() != QStringLiteral("1-%1").arg(unique) || !control.TextTxe().startsWith(fiscalCode(unique))
            || !boxes->shown().isEmpty())
            fail(QStringLiteral("the lookup took %1 (%2) %3").arg(control.Text(), control.TextTxe(),
                                                                 boxes->shownTexts().join(QLatin1Char('|'))));
        return ns;
    };
    // Opening the query as a recordset, and that recordset's whole use: opened and
    // released again, as each of the lookup's recordsets is.
    struct Opened {
        qint64 open;
        qint64 whole;
    };
    // Times the opening alone and then, after reset releases the recordset, the opening plus the
    // release; the row count must equal rows, or the query did not see the inserted customers.
    const auto open = [&] {
        QElapsedTimer t;
        t.start();
        auto records = host.companyConnection()->openRecordset(kQuery);
        const qint64 opening = t.nsecsElapsed();
        if (records->recordCount() != rows)
            fail(QStringLiteral("the query gave %1 rows").arg(records->recordCount()));
        records.reset();
        return Opened{opening, t.nsecsElapsed()};
    };

    // Warm the page cache once, then keep the best of each, the database layer first.
    qint64 opened = std::numeric_limits<qint64>::max(), used = opened, looked = opened;
    // An uncounted first opening brings the company file into the cache.
    open();
    for (int r = 0; r < runs; ++r) {
        const Opened o = open();
        opened = std::min(opened, o.open);
        used = std::min(used, o.whole);
    }
    // An uncounted first lookup, for the same reason.
    lookup();
    for (int r = 0; r < runs; ++r)
        looked = std::min(looked, lookup());
    std::printf("customers: %d, best of %d runs\n", rows, runs);
    std::printf("(a) openRecordset(\"%s\"), then released: %.1f ms (the opening alone %.1f ms)\n",
                qPrintable(kQuery), used / 1e6, opened / 1e6);
    std::printf("(b) Enter on a unique fiscal-code fragment, description loaded: %.1f ms\n", looked / 1e6);
    // The goal is held against the whole use: with 4 ms for (a) and 9 ms for (b), the ratio is
    // 2.25.
    std::printf("ratio b/a: %.2f (goal at most 2.5; against the opening alone %.2f)\n", double(looked) / double(used),
                double(looked) / double(opened));
    return 0;
}
