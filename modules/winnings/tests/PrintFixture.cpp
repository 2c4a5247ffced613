/*
 * Builds the print tests' world in the test's temporary folder. TMPDIR points at its tmp folder,
 * and a fixture host gets a user and company name. The menu and customisation databases are built
 * from the installation schema, and a template database and report template go under the program
 * folder. The library's frame values are then reset to point at the host, and PrintWork is built
 * on them last, once all of this exists. TearDown undoes everything in reverse order.
 */
#include "PrintFixture.h"

#include "frame/LibraryValues.h"
#include "modules/winnings/ModuloStampa.h"
#include "platform/paths/Paths.h"
#include "platform/report/tests/ReportTestSupport.h"

#include <QDir>
#include <QFile>

void PrintTest::SetUp()
{
    TempDirTest::SetUp();
    tmp.emplace("TMPDIR", path(QStringLiteral("tmp")));
    // Setting TMPDIR does not create the folder, so it is made here.
    QDir().mkpath(path(QStringLiteral("tmp")));
    host = std::make_unique<fixture::FixtureHost>(path(QStringLiteral("sala")));
    host->setUser(QStringLiteral("mrossi"));
    host->setNomeDitta(QStringLiteral("Sala Roma"));
    messages.emplace();

    const QString installation = testSourceDir() + QStringLiteral("/installation/databases");
    for (const char* db : {"Parametri/Menu.mdb", "Parametri/Personalizzazioni.mdb"})
        reporttest::buildInto(installation,
                              QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + percorso()
                                  + QLatin1String(db),
                              QStringLiteral("menu-schema"));
    // stored as the installation stores them: "\" paths, other spellings on disk
    reporttest::buildDatabase(testSourceDir() + QStringLiteral("/modules/winnings/tests/databases"), percorso(),
                              QStringLiteral("Stampe/Prova.mdb"));
    // QFile::copy does not create folders, so report/ must exist first.
    QDir().mkpath(percorso() + QStringLiteral("report"));
    // The copy deliberately changes the case of the name to Prova.RPT.
    QFile::copy(testSourceDir() + QStringLiteral("/modules/winnings/tests/templates/prova.rpt"),
                percorso() + QStringLiteral("report/Prova.RPT"));

    frame::LibraryValues& valori = frame::valori();
    // Resetting to defaults keeps an earlier test's values out. Applicazione then holds a raw
    // pointer to the host, which lives until TearDown.
    valori = frame::LibraryValues();
    valori.Applicazione = host.get();
    valori.CodiceStampa = QStringLiteral("Vincite");
    valori.titolo = QStringLiteral("TorVincite");
    print = std::make_unique<torvincite::ModuloStampa::PrintWork>(*host, valori.CodiceStampa);
}

void PrintTest::TearDown()
{
    // The work copy goes first because it was built on *host. The frame values go next, since they
    // still point at the host. tmp goes last, restoring TMPDIR.
    print.reset();
    frame::valori() = frame::LibraryValues();
    messages.reset();
    host.reset();
    tmp.reset();
}

void PrintTest::addPrint(fixture::FixtureHost::Db db, int id, const QString& codice, const QString& descrizione,
                         const QVariant& nomeReport, const QVariant& nomeTemporaneo, int ordine) const
{
    // Values are bound positionally. NomeReport and nomeTemporaneo are QVariants so a test can
    // store nulls.
    host->exec(db,
               QStringLiteral("INSERT INTO stampe (id, codiceStampa, Descrizione, NomeReport, nomeTemporaneo, Ordine) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {id, codice, descrizione, nomeReport, nomeTemporaneo, ordine});
}

QString PrintTest::scratch() const { return platform::paths::privateTempFolder(QStringLiteral("temp1")); }

QString PrintTest::templateDatabase() const { return percorso() + QStringLiteral("Stampe/Prova.mdb"); }
