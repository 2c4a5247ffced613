// The winnings list: from its timer's tick to the newest 501 rows shown (read,
// added to the list and painted), on a company with many winnings and
// customers, against the engine's own command-line client running the same
// SELECT with LIMIT 501 with its output to /dev/null (the client's start
// included). SQLite always; MariaDB too when the test server's variables
// (BRX_MARIADB_*) are set.
// Usage: bench_winnings_list <installation/databases> [winnings] [customers] [runs]
// (BRX_BUILD_DIR names the build, whose brx_mkinstall lays out the company.)
#include "frame/LibraryValues.h"
#include "modules/winnings/FrmVincite.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/db/Statement.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/FixtureHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <limits>

using Db = fixture::FixtureHost::Db;
using platform::db::Engine;

namespace {

// The clients run this text as it stands, so it must be valid in both SQLite and MariaDB; its
// LIMIT of 501 is the row count the printout names for both sides.
const char* const kSelect =
    "SELECT ClientiTeste.id, Clienti.Cognome, Clienti.Nome, ClientiTeste.DataOperazione, ClientiTeste.Sincronizzato, "
    "ClientiTeste.Inviato, ClientiTeste.Valore, ClientiTeste.ValoreOperazione, ClientiTeste.Vincita, "
    "ClientiTeste.TipoPagamento, ClientiTeste.Detrazione, ClientiTeste.IdTiket FROM ClientiTeste LEFT JOIN Clienti "
    "ON ClientiTeste.CodCliente = Clienti.CodCliente ORDER BY  ClientiTeste.DataOperazione DESC,ClientiTeste.id DESC "
    "LIMIT 501";

// Prints the reason and ends the process with status 1.
[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

// Runs a client to completion with no time limit, its standard output discarded so that printing
// rows is not measured; a crash or a nonzero exit ends the benchmark with the client's standard
// error.
void runOrFail(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()));
}

// All inserts run in one transaction and commit once, so filling many rows does not pay for a
// commit per row.
void fill(fixture::FixtureHost& host, int winnings, int customers)
{
    platform::db::Connection& company = host.database(Db::Ditta);
    platform::db::Transaction transaction(company);
    platform::db::Statement addCustomer = company.prepare(
        QStringLiteral("INSERT INTO Clienti (CodCliente, Cognome, Nome, CodFiscale) VALUES (?, ?, ?, ?)"));
    // Customer codes run from 1-1 to 1-customers; first names repeat every 97 rows and fiscal
    // codes every 100.
    for (int i = 1; i <= customers; ++i)
        addCustomer.exec({QStringLiteral("1-%1").arg(i), QStringLiteral("Cognome%1").arg(i),
                          QStringLiteral("Nome%1").arg(i % 97), QStringLiteral("CGNNMO%1A01H501X").arg(i % 100)});
    platform::db::Statement addWinning = company.prepare(QStringLiteral(
        "INSERT INTO ClientiTeste (CodCliente, DataOperazione, IdTiket, Vincita, Detrazione, Valore, ValoreOperazione, "
        "TipoPagamento, Inviato, Sincronizzato) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDate first(2020, 1, 1);
    // Each winning's customer code is 1 + (i*7) mod (customers+50), so codes above customers point
    // past the registry: with 20000 customers, i = 2858 gives 1-20007. Tickets are T plus eight
    // padded digits, every third winning is marked sent and Sincronizzato stays null.
    for (int i = 0; i < winnings; ++i) {
        // Amounts cycle through 900 values upward from 1000.00: i = 5 gives 100685 cents, written
        // 1006.85 with two padded decimals.
        const qint64 cents = 100000 + (i % 900) * 137;
        const QString amount = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        // about 50 a day, a few customers gone from the registry
        addWinning.exec({QStringLiteral("1-%1").arg(1 + (i * 7) % (customers + 50)),
                         QDateTime(first.addDays(i / 50), QTime()), QStringLiteral("T%1").arg(i, 8, 10, QLatin1Char('0')),
                         amount, QStringLiteral("0.10"), amount, QStringLiteral("mille/00"), QStringLiteral("Assegno"),
                         i % 3 == 0, QVariant()});
    }
    transaction.commit();
}

// Best times in nanoseconds; both start at the largest qint64 so that the first run replaces them.
struct Figures {
    qint64 ours = std::numeric_limits<qint64>::max();
    qint64 theirs = std::numeric_limits<qint64>::max();
};

// Alternates the window's fill and the client's run within each run, so both meet similar cache
// and load conditions, and keeps the best of each.
Figures measure(fixture::FixtureHost& host, const QString& client, const QStringList& clientArguments, int runs)
{
    // The shared library values get the host and the title before the window is built, and are set
    // back to defaults at the end, so the next engine's host does not inherit them.
    frame::valori().Applicazione = &host;
    frame::valori().titolo = QStringLiteral("TorVincite");
    // messages records the boxes the window shows; any box makes the run fail.
    platform::ui::ScopedScriptedMessages messages;
    torvincite::FrmVincite window(host, frame::valori());
    // With its timer stopped, the list is filled only by the explicit ticks below, never by one
    // firing during a measurement.
    window.Timer1->stop();
    window.show();
    QCoreApplication::processEvents();
    Figures f;
    for (int r = 0; r < runs; ++r) {
        // Emptying the list and handling the resulting events outside the clock makes each tick
        // fill from zero rows.
        window.ListaTiket->clear();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        window.Timer1_Timer();
        // repaint paints at once, so the painting falls inside the measured span rather than in a
        // later pass of the event loop.
        window.ListaTiket->viewport()->repaint();
        f.ours = std::min(f.ours, clock.nsecsElapsed());
        if (window.ListaTiket->topLevelItemCount() != torvincite::FrmVincite::kMaxRows || !messages->shown().isEmpty())
            fail(QStringLiteral("the list shows %1 rows: %2")
                     .arg(window.ListaTiket->topLevelItemCount())
                     .arg(messages->shownTexts().join(u'\n')));
        // The clock restarts for the client, whose process start is counted too.
        clock.start();
        runOrFail(client, clientArguments);
        f.theirs = std::min(f.theirs, clock.nsecsElapsed());
    }
    // Default-constructed values replace the ones set above.
    frame::valori() = frame::LibraryValues();
    return f;
}

void print(const char* engine, const char* client, const Figures& f)
{
    // A ratio above 1 means the window is slower than the client; the goal allows it at most half
    // as much time again.
    std::printf("%s: (a) timer tick to 501 rows shown: %.1f ms; (b) %s, same SELECT with LIMIT 501 to /dev/null: %.1f ms; "
                "ratio a/b %.2f (goal at most 1.5)\n",
                engine, f.ours / 1e6, client, f.theirs / 1e6, double(f.ours) / double(f.theirs));
}

} // namespace

int main(int argc, char** argv)
{
    // Always offscreen, so the window opens without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        fail(QStringLiteral("usage: bench_winnings_list <installation/databases> [winnings] [customers] [runs]"));
    // The descriptions folder from which the host lays out each company.
    const QString descriptions = QString::fromLocal8Bit(argv[1]);
    // Defaults are 100000 winnings, 20000 customers and five runs.
    const int winnings = argc > 2 ? std::atoi(argv[2]) : 100000;
    const int customers = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
    std::printf("winnings: %d, customers: %d, best of %d runs each, side by side\n", winnings, customers, runs);

    QTemporaryDir dir;
    {
        fixture::FixtureHost host(dir.filePath(QStringLiteral("sqlite")));
        // The company file that the sqlite3 client opens directly.
        const QString file = host.percorso() + QStringLiteral("database/Ditta.mdb");
        host.layOutCompany(descriptions, QStringLiteral("company"));
        fill(host, winnings, customers);
        print("SQLite", "sqlite3", measure(host, QStringLiteral("sqlite3"), {file, QString::fromLatin1(kSelect)}, runs));
    }
    if (qEnvironmentVariableIsSet("BRX_MARIADB_PORT")) {
        fixture::FixtureHost host(dir.filePath(QStringLiteral("mariadb")), Engine::MySql);
        host.layOutCompany(descriptions, QStringLiteral("company"));
        fill(host, winnings, customers);
        // The client is pointed at the database the host's connection is using, as reported by the
        // server itself.
        const QString database = host.database(Db::Ditta).scalar(QStringLiteral("select database()")).toString();
        // the client reads its password from the environment, not from its command line
        qputenv("MYSQL_PWD", qgetenv("BRX_MARIADB_PASSWORD"));
        // --batch gives plain tab-separated output and --execute runs the SELECT and exits, so
        // each run is one whole client start.
        const QStringList arguments{QStringLiteral("--host=") + qEnvironmentVariable("BRX_MARIADB_HOST"),
                                    QStringLiteral("--port=") + qEnvironmentVariable("BRX_MARIADB_PORT"),
                                    QStringLiteral("--user=") + qEnvironmentVariable("BRX_MARIADB_USER"),
                                    QStringLiteral("--batch"), QStringLiteral("--execute=") + QString::fromLatin1(kSelect),
                                    database};
        print("MariaDB", "mariadb", measure(host, QStringLiteral("mariadb"), arguments, runs));
    }
    return 0;
}
