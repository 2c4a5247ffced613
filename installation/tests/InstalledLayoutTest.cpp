// The pristine installation the build laid out, and the databases the builder
// makes in a fresh folder: files, databases and seed rows, as a new installation
// has them. The demo installation beside the programs may have been used, so only
// its layout is checked.
#include "installation/tests/InstallationChecks.h"
#include "platform/db/Recordset.h"
#include "platform/security/PasswordHash.h"
#include "platform/settings/Settings.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace installation::test;
using platform::db::ConnectionPtr;

namespace {

// These are the nine database files every installation must hold, given as relative paths with
// forward slashes. NoPersonalDataIsReadableByOthers also uses their count as the minimum number of
// data files it must find.
const char* const Databases[] = {
    "Licenza.mdb",
    "Parametri/Brixola.mdb",
    "Parametri/Menu.mdb",
    "Parametri/Preferenze.mdb",
    "Parametri/Personalizzazioni.mdb",
    "Parametri/StrutturaBase.mdb",
    "database/Demo.mdb",
    "Stampe/Registro.mdb",
    "Stampe/Dichiarazione.mdb",
};

// Rights the demo operator has: every right of the company table.
const char* const Rights[] = {"Amministratore", "RicerchePers", "InterfacciaPers", "Inserimento", "Modifica",
                              "Stampa", "Cancellazione", "Esportazione", "Ricerca", "AccessoCompleto"};

// Built is the copy under testInstallationDir(); Fresh is the temporary folder the builder fills
// once per suite.
enum class Folder { Built, Fresh };

// Also names the instantiated tests, so they read as Layout/Installation.<test>/Built and /Fresh.
std::string folderName(Folder folder)
{
    return folder == Folder::Built ? "Built" : "Fresh";
}

// Lets googletest print the parameter by name in failure messages.
void PrintTo(Folder folder, std::ostream* out)
{
    *out << folderName(folder);
}

// Always resolves against the built copy, whatever the test parameter.
QString installed(const QString& name)
{
    return QDir(testInstallationDir()).filePath(name);
}

} // namespace

// Every check runs on the build's installation and on a folder the builder
// fills from the descriptions for this test program.
class Installation : public ::testing::TestWithParam<Folder> {
public:
    // Runs the builder once for the whole suite, with the descriptions folder as source and the
    // temporary folder as target. Both parameters share the result, and a non-zero exit fails with
    // the builder's standard error.
    static void SetUpTestSuite()
    {
        fresh = std::make_unique<QTemporaryDir>();
        const ProcessResult result = runBuilder({descriptionsFolder(), fresh->path()});
        ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    }
    // Resetting the pointer removes the temporary folder and everything the builder wrote.
    static void TearDownTestSuite() { fresh.reset(); }

protected:
    // Maps a relative name to the folder of the current parameter.
    QString file(const QString& name) const
    {
        return GetParam() == Folder::Built ? installed(name) : QDir(fresh->path()).filePath(name);
    }
    ConnectionPtr open(const QString& database) const { return openAccessFile(file(database)); }

    // Static so that the single builder run is visible to every test instance of the suite.
    static std::unique_ptr<QTemporaryDir> fresh;
};

std::unique_ptr<QTemporaryDir> Installation::fresh;

// Each database must be a real file, pass sqlite3's integrity check (which prints "ok"), hold at
// least one table, and give a non-empty catalogue through the suite's connection, so one file is
// readable both ways.
TEST_P(Installation, EveryDatabaseOpensWithSqlite3AndWithTheSuitesConnection)
{
    for (const char* database : Databases) {
        SCOPED_TRACE(database);
        const QString path = file(QString::fromLatin1(database));
        // ASSERT stops the whole test at the first missing file; the later checks would fail with
        // it anyway.
        ASSERT_TRUE(QFileInfo(path).isFile());
        const ProcessResult check = runSqlite3(path, QStringLiteral("PRAGMA integrity_check;"));
        EXPECT_EQ(check.exitCode, 0) << check.errors.toStdString();
        EXPECT_EQ(check.output.trimmed(), QStringLiteral("ok"));
        const ProcessResult tables = runSqlite3(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table';"));
        EXPECT_GT(tables.output.trimmed().toInt(), 0);

        auto connection = openAccessFile(path);
        EXPECT_FALSE(catalogue(*connection).isEmpty());
    }
}

TEST_P(Installation, SystemDatabaseHasSessionsAndTheUpdateLock)
{
    auto connection = open(QStringLiteral("Licenza.mdb"));
    // Only names are compared here, in order, so a type change alone does not fail this test.
    const Catalogue tables = catalogue(*connection, false);
    EXPECT_EQ(tables.value(QStringLiteral("tidewell")),
              (QStringList{QStringLiteral("id"), QStringLiteral("iddata"), QStringLiteral("orario"),
                           QStringLiteral("descrizione")}));
    EXPECT_EQ(tables.value(QStringLiteral("connessioni")),
              (QStringList{QStringLiteral("id"), QStringLiteral("nomepc"), QStringLiteral("nomeutente"),
                           QStringLiteral("indirizzoip"), QStringLiteral("macaddress"),
                           QStringLiteral("datainizio"), QStringLiteral("orainizio"), QStringLiteral("orafine"),
                           QStringLiteral("datafine"), QStringLiteral("attiva")}));
}

TEST_P(Installation, MenuListsEveryCodeOfTheMainWindowAndTheConsole)
{
    auto menu = open(QStringLiteral("Parametri/Menu.mdb"));
    QString registry;
    // If the registry file is absent, registry stays empty and every plug-in row below fails its
    // check.
    QFile reg(QDir(testBinDir()).filePath(QStringLiteral("Componenti.reg")));
    if (reg.open(QIODevice::ReadOnly))
        registry = QString::fromUtf8(reg.readAll());

    for (const char* name : {"Anagrafica", "Vincite", "Stampe", "email", "Concessionari", "Operatori",
                             "Parametri", "Tidewell", "Assistenza", "BackupConfig", "Backup"}) {
        SCOPED_TRACE(name);
        // Each code must match exactly one estensioni row.
        auto row = menu->openRecordset(QStringLiteral("select * from estensioni where codice=?"), {QString::fromLatin1(name)});
        ASSERT_EQ(row->recordCount(), 1);
        const int type = row->value(QStringLiteral("esecuzione")).toInt();
        const QString programma = row->text(QStringLiteral("programma"));
        // The value of esecuzione decides the check. Values 1 or 3 need a "programma=" entry in
        // the registry, compared case-insensitively. Values 5, 6, 7 or 9 need an executable in
        // bin. Any other value must be 2.
        if (type == 1 || type == 3) {
            // A plug-in row only once its library is registered.
            EXPECT_TRUE(registry.contains(programma + QLatin1Char('='), Qt::CaseInsensitive)) << programma.toStdString();
        } else if (type == 5 || type == 6 || type == 7 || type == 9) {
            QString program = programma;
            // Strips every ".exe", ignoring case, so "Backup.EXE" is looked up as "Backup".
            program.remove(QStringLiteral(".exe"), Qt::CaseInsensitive);
            EXPECT_TRUE(QFileInfo(QDir(testBinDir()).filePath(program)).isExecutable()) << programma.toStdString();
        } else {
            EXPECT_EQ(type, 2) << "a component not yet delivered answers \"Funzione non disponibile.\"";
        }
    }
}

TEST_P(Installation, TheThreeRegistriesAreLiveAndChecked)
{
    auto menu = open(QStringLiteral("Parametri/Menu.mdb"));
    // For example, "TorOperatori" gives progId "TorOperatori.Configura". That name must have one
    // estensioni row with esecuzione 1 and one versionidll row naming "TorOperatori.dll".
    for (const char* library : {"TorOperatori", "TorParametri", "TorConcessionari"}) {
        SCOPED_TRACE(library);
        const QString progId = QString::fromLatin1(library) + QStringLiteral(".Configura");
        auto row = menu->openRecordset(QStringLiteral("select * from estensioni where programma=?"), {progId});
        ASSERT_EQ(row->recordCount(), 1);
        EXPECT_EQ(row->value(QStringLiteral("esecuzione")).toInt(), 1);
        auto check = menu->openRecordset(QStringLiteral("select * from versionidll where classe=?"), {progId});
        ASSERT_EQ(check->recordCount(), 1);
        EXPECT_EQ(check->text(QStringLiteral("nomedll")), QString::fromLatin1(library) + QStringLiteral(".dll"));
    }
}

TEST_P(Installation, MenuChecksTheHostLibrary)
{
    auto menu = open(QStringLiteral("Parametri/Menu.mdb"));
    auto row = menu->openRecordset(QStringLiteral("select * from versionidll where classe=?"),
                                   {QStringLiteral("BrixoApplicazione.Applicazione")});
    ASSERT_EQ(row->recordCount(), 1);
    EXPECT_EQ(row->text(QStringLiteral("nomedll")), QStringLiteral("BrixoApplicazione.dll"));
    EXPECT_EQ(row->text(QStringLiteral("Versione")), QStringLiteral("1.000.000"));
}

// Both databases are compared with types included. The customisation copies of estensioni and
// stampe must equal the menu's in every column and be empty, and preferenze's estensionipreferite
// must mirror the menu's estensioni.
TEST_P(Installation, CustomisationAndPreferencesHaveTheMenuTablesColumns)
{
    const Catalogue menu = catalogue(*open(QStringLiteral("Parametri/Menu.mdb")));
    auto custom = open(QStringLiteral("Parametri/Personalizzazioni.mdb"));
    const Catalogue customTables = catalogue(*custom);
    const Catalogue preferences = catalogue(*open(QStringLiteral("Parametri/Preferenze.mdb")));
    for (const QString& table : {QStringLiteral("estensioni"), QStringLiteral("stampe")}) {
        ASSERT_TRUE(menu.contains(table));
        EXPECT_EQ(customTables.value(table), menu.value(table)) << table.toStdString();
        // The table name is appended as text, so it comes only from the fixed list above.
        EXPECT_EQ(custom->scalar(QStringLiteral("select count(*) from ") + table).toInt(), 0);
    }
    EXPECT_EQ(preferences.value(QStringLiteral("estensionipreferite")), menu.value(QStringLiteral("estensioni")));
    EXPECT_TRUE(preferences.contains(QStringLiteral("viste")));
    for (const char* table : {"linkrapidi", "queryrapide", "versionidll"})
        EXPECT_TRUE(menu.contains(QString::fromLatin1(table))) << table;
}

// The company's connection is split over three fields, with the folder inserted between
// connessione and Database because AddPath is set.
TEST_P(Installation, DemoCompanyIsListedAndItsConnectionOpensTheDemoDatabase)
{
    auto suite = open(QStringLiteral("Parametri/Brixola.mdb"));
    auto row = suite->openRecordset(QStringLiteral("select * from aziende where CodiceAzienda=?"), {QStringLiteral("DEMO")});
    ASSERT_EQ(row->recordCount(), 1);
    EXPECT_EQ(row->text(QStringLiteral("NomeEsteso")), QStringLiteral("Sala Giochi Demo"));
    EXPECT_EQ(row->text(QStringLiteral("connessione")), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="));
    EXPECT_EQ(row->text(QStringLiteral("Database")), QStringLiteral("Demo.mdb"));
    EXPECT_EQ(row->text(QStringLiteral("connessione2")), QStringLiteral(";Uid=Admin;Pwd=;"));
    EXPECT_TRUE(row->value(QStringLiteral("AddPath")).toBool());
    for (const char* flag : {"Master", "Simulazione", "Demo"})
        EXPECT_FALSE(row->value(QString::fromLatin1(flag)).toBool()) << flag;

    // connessione, the program folder and "database\", Database, connessione2.
    const QString text = row->text(QStringLiteral("connessione")) + file(QStringLiteral("database/"))
                         + row->text(QStringLiteral("Database")) + row->text(QStringLiteral("connessione2"));
    // Opening it proves the stored parts assemble into a working connection: the demo database's
    // ADMIN row is reached through it.
    auto company = platform::db::Connection::open(text);
    EXPECT_EQ(company->scalar(QStringLiteral("select count(*) from operatori where CodiceUtente=?"),
                              {QStringLiteral("ADMIN")}).toInt(), 1);
}

// ADMIN must exist in the suite's operatori and in the company's. The company row's stored value
// must be a hash that verifies the seed password and carries every right in Rights.
TEST_P(Installation, DemoOperatorIsInBothOperatorTablesWithEveryRight)
{
    auto suite = open(QStringLiteral("Parametri/Brixola.mdb"));
    EXPECT_EQ(suite->scalar(QStringLiteral("select count(*) from operatori where CodiceUtente=?"),
                            {QStringLiteral("ADMIN")}).toInt(), 1);

    auto company = open(QStringLiteral("database/Demo.mdb"));
    auto row = company->openRecordset(QStringLiteral("select * from operatori where CodiceUtente=?"), {QStringLiteral("ADMIN")});
    ASSERT_EQ(row->recordCount(), 1);
    const QString stored = row->text(QStringLiteral("Password"));
    EXPECT_TRUE(platform::security::verifyPassword(QStringLiteral("admin"), stored).accepted);
    EXPECT_TRUE(platform::security::isHashed(stored)) << "plain in the seed, hashed by the builder";
    for (const char* right : Rights)
        EXPECT_TRUE(row->value(QString::fromLatin1(right)).toBool()) << right;
}

TEST_P(Installation, DemoCompanyHasItsParametersAndTheirConcessionaire)
{
    auto company = open(QStringLiteral("database/Demo.mdb"));
    // Only the first row by id is read through text(); later rows are not inspected.
    auto parameters = company->openRecordset(QStringLiteral("select * from parametri order by id"));
    ASSERT_GE(parameters->recordCount(), 1);
    EXPECT_EQ(parameters->text(QStringLiteral("NomeSala")), QStringLiteral("Sala Giochi Demo"));
    for (const char* mandatory : {"NomeSala", "CodiceSala", "Mittente", "IndirizzoServer", "NomeProfilo"})
        EXPECT_FALSE(parameters->text(QString::fromLatin1(mandatory)).isEmpty()) << mandatory;
    // The concessionaire code must be present and must match exactly one anagraficaconcessionari
    // row.
    const QString concessionaire = parameters->text(QStringLiteral("CodConcessionario"));
    ASSERT_FALSE(concessionaire.isEmpty()); // the main window's refresh stops at a Null
    EXPECT_EQ(company->scalar(QStringLiteral("select count(*) from anagraficaconcessionari where codiceConcessionario=?"),
                              {concessionaire}).toInt(), 1);
}

// The demo hall prints the winning declaration of the menu database, whose
// report and template database are installed beside it.
TEST_P(Installation, DemoHallPrintsTheInstalledDeclaration)
{
    auto menu = open(QStringLiteral("Parametri/Menu.mdb"));
    const auto prints = menu->openRecordset(
        QStringLiteral("select Descrizione, NomeReport, nomeTemporaneo from stampe where codiceStampa='Vincite'"));
    ASSERT_EQ(prints->recordCount(), 1);
    // The report and template paths use backslashes as stored in the database, unlike the forward
    // slashes of the file checks.
    EXPECT_EQ(prints->text(QStringLiteral("NomeReport")), QStringLiteral("Stampe\\Dichiarazione.rpt"));
    EXPECT_EQ(prints->text(QStringLiteral("nomeTemporaneo")), QStringLiteral("Stampe\\Dichiarazione.mdb"));
    // The demo's configured print name must equal the description of the Vincite print row.
    EXPECT_EQ(open(QStringLiteral("database/Demo.mdb"))->scalar(QStringLiteral("select NomeStampa from Parametri")),
              prints->value(QStringLiteral("Descrizione")));
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("Stampe/Dichiarazione.rpt"))).isFile());
}

// The winnings list reads ClientiTeste by date and id, newest first.
TEST_P(Installation, CompanyDatabasesIndexTheWinningsByDateAndId)
{
    for (const char* database : {"database/Demo.mdb", "Parametri/StrutturaBase.mdb"}) {
        const ProcessResult index = runSqlite3(
            file(QString::fromLatin1(database)),
            QStringLiteral("SELECT group_concat(name, ',') FROM pragma_index_info('ClientiTeste_DataOperazioneId');"));
        EXPECT_EQ(index.output.trimmed(), QStringLiteral("DataOperazione,id")) << database;
    }
}

TEST_P(Installation, NoSessionHasRunOnIt)
{
    // Both session tables must be empty, proving no program has run against either copy.
    EXPECT_EQ(open(QStringLiteral("Licenza.mdb"))->scalar(QStringLiteral("select count(*) from Connessioni")).toInt(), 0);
    EXPECT_EQ(open(QStringLiteral("database/Demo.mdb"))->scalar(QStringLiteral("select count(*) from LogAccesso")).toInt(), 0);
}

TEST_P(Installation, ReferenceStructureHasTheCompanySchemaWithoutTheDemoRows)
{
    auto reference = open(QStringLiteral("Parametri/StrutturaBase.mdb"));
    const Catalogue demoTables = catalogue(*open(QStringLiteral("database/Demo.mdb")));
    const Catalogue referenceTables = catalogue(*reference);
    // Only tables of the demo are looked up, so the reference may hold extra tables, but every
    // demo table must exist there with identical columns. A missing one compares as an empty list.
    for (auto it = demoTables.cbegin(); it != demoTables.cend(); ++it)
        EXPECT_EQ(referenceTables.value(it.key()), it.value()) << it.key().toStdString();
    // Lists the company tables the demo must contain, in lower case, matching the catalogue keys.
    for (const char* table : {"logaccesso", "operatori", "parametri", "chat", "versione", "anagraficaconcessionari",
                              "anagraficaaziendeconcessionari", "anagraficapianoconti", "clientiteste", "clienti",
                              "clientidocumenti", "clientirighe", "anagraficalocali", "anagraficalocalicaratteristiche",
                              "anagraficamagazzini", "anagraficaaziende", "anagraficaoperatori", "magschede", "magmobili",
                              "magprodottofinito", "magprodottodistinta", "magmovteste", "magmovrighe", "noteteste",
                              "noteincassi"})
        EXPECT_TRUE(demoTables.contains(QString::fromLatin1(table))) << table;
    // The reference keeps the schema but no seed rows in operatori or parametri.
    EXPECT_EQ(reference->scalar(QStringLiteral("select count(*) from operatori")).toInt(), 0);
    EXPECT_EQ(reference->scalar(QStringLiteral("select count(*) from parametri")).toInt(), 0);
}

TEST_P(Installation, DemoCompanyIsAtTheReferenceVersion)
{
    // The newest version is the row with the highest id; scalar reads its first row.
    const QString newest = QStringLiteral("select Versione from versione order by id desc");
    const QVariant reference = open(QStringLiteral("Parametri/StrutturaBase.mdb"))->scalar(newest);
    EXPECT_EQ(open(QStringLiteral("database/Demo.mdb"))->scalar(newest), reference);
    // Pins the expected schema version, so a schema change must update this value too.
    EXPECT_EQ(reference.toString(), QStringLiteral("1.0.8"));
}

// Runs every TEST_P twice, once per folder, with readable names from folderName.
INSTANTIATE_TEST_SUITE_P(Layout, Installation, ::testing::Values(Folder::Built, Folder::Fresh),
                         [](const auto& test) { return folderName(test.param); });

TEST(InstalledLayout, HasEveryDatabaseFolderAndFile)
{
    for (const char* database : Databases)
        EXPECT_TRUE(QFileInfo(installed(QString::fromLatin1(database))).isFile()) << database;
    for (const QString& folder : {QStringLiteral("temp"), QStringLiteral("export"), QStringLiteral("Documenti"),
                                  QStringLiteral("database"), QStringLiteral("bin")})
        EXPECT_TRUE(QFileInfo(installed(folder)).isDir()) << folder.toStdString();
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("Parametri/Installazione.ini"))).isFile());
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("Parametri/Secrets.key"))).isFile());
    // No staging folder of the builder is left behind.
    EXPECT_TRUE(QDir(testInstallationDir()).entryList({QStringLiteral(".brx_mkinstall-*")},
                                                      QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST(InstalledLayout, DemoHasEveryDatabaseBesideThePrograms)
{
    const QDir demo(QString::fromLocal8Bit(qgetenv("BRX_BUILD_DIR")) + QStringLiteral("/installation"));
    // QDir comparison makes the two paths equal even if they are spelled differently, so the tests
    // run the demo's programs.
    EXPECT_EQ(QDir(testBinDir()), QDir(demo.filePath(QStringLiteral("bin"))));
    for (const char* database : Databases)
        EXPECT_TRUE(QFileInfo(demo.filePath(QString::fromLatin1(database))).isFile()) << database;
    EXPECT_TRUE(QFileInfo(demo.filePath(QStringLiteral("Parametri/Installazione.ini"))).isFile());
    EXPECT_TRUE(QFileInfo(demo.filePath(QStringLiteral("Parametri/Secrets.key"))).isFile());
    // The programs are the demo's alone: nothing runs on the pristine copy.
    EXPECT_FALSE(QFileInfo::exists(installed(QStringLiteral("bin/Varello"))));
}

TEST(InstalledLayout, SettingsFileHoldsTheSystemDatabasePassword)
{
    // Reads the settings of the built copy and compares the Varello section's SystemPassword key
    // with a fixed expected value.
    const platform::settings::InstallationSettings settings(testInstallationDir());
    EXPECT_EQ(settings.value(QStringLiteral("Varello"), QStringLiteral("SystemPassword")),
              QStringLiteral("QuadroVerbaPassoX"));
}

// The settings hold the system database's password: neither the demo's nor the
// pristine copy's can be read by every user of the machine.
TEST(InstalledLayout, SettingsFileIsNotReadableByOthers)
{
    const QDir demo(QString::fromLocal8Bit(qgetenv("BRX_BUILD_DIR")) + QStringLiteral("/installation"));
    // Both settings files are checked: the built copy's and the demo's.
    for (const QString& file : {installed(QStringLiteral("Parametri/Installazione.ini")),
                                demo.filePath(QStringLiteral("Parametri/Installazione.ini"))}) {
        SCOPED_TRACE(file.toStdString());
        const QFileDevice::Permissions permissions = QFileInfo(file).permissions();
        EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
        // Others get no access at all, and the group gets at most read access.
        EXPECT_FALSE(permissions & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
        EXPECT_FALSE(permissions & (QFileDevice::WriteGroup | QFileDevice::ExeGroup));
    }
}

// What `find -perm -o=r` would list: no database, document, settings or key file
// of the demo or of the pristine copy, and no data folder open to others.
TEST(InstalledLayout, NoPersonalDataIsReadableByOthers)
{
    const QDir demo(QString::fromLocal8Bit(qgetenv("BRX_BUILD_DIR")) + QStringLiteral("/installation"));
    // Checks the built copy and the demo in turn.
    for (const QDir& root : {QDir(testInstallationDir()), demo}) {
        for (const char* folder : {"database", "Documenti", "temp", "export"}) {
            const QString path = root.filePath(QLatin1String(folder));
            // Data folders must be neither listable nor enterable by others.
            EXPECT_FALSE(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther))
                << path.toStdString();
        }
        QDirIterator files(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        int checked = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            const QString suffix = QFileInfo(path).suffix().toLower();
            // A file counts as data by suffix (mdb, ini, key, zip, in any case) or by lying under
            // a Documenti or Backup folder. The path test relies on the forward slashes that
            // QDirIterator returns.
            const bool data = suffix == u"mdb" || suffix == u"ini" || suffix == u"key" || suffix == u"zip"
                || path.contains(QStringLiteral("/Documenti/")) || path.contains(QStringLiteral("/Backup/"));
            if (!data)
                continue;
            ++checked;
            EXPECT_FALSE(QFileInfo(path).permissions() & QFileDevice::ReadOther) << path.toStdString();
        }
        // Requires at least nine data files, so an empty or wrong root cannot pass by finding
        // nothing.
        EXPECT_GE(checked, int(std::size(Databases))) << root.path().toStdString();
    }
}

// What sqlite3 shows of the demo's operators: hashes only.
TEST(InstalledLayout, NoOperatorPasswordIsStoredInClear)
{
    const ProcessResult result = runSqlite3(installed(QStringLiteral("database/Demo.mdb")),
                                            QStringLiteral("select Password from operatori;"));
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // sqlite3 prints one value per line. Blank lines are dropped, so an empty table fails the next
    // assertion.
    const QStringList passwords = result.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(passwords.isEmpty());
    for (const QString& password : passwords)
        EXPECT_TRUE(password.startsWith(QStringLiteral("pbkdf2$"))) << password.toStdString();
}

TEST(InstalledLayout, EveryComponentLibraryIsRegistered)
{
    // components.list holds one library path per line.
    QFile list(QString::fromLocal8Bit(qgetenv("BRX_BUILD_DIR")) + QStringLiteral("/installation-builder/components.list"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QStringList libraries = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // An empty list passes without opening the registry.
    if (libraries.isEmpty())
        return; // no component library in this build
    QFile reg(QDir(testBinDir()).filePath(QStringLiteral("Componenti.reg")));
    ASSERT_TRUE(reg.open(QIODevice::ReadOnly));
    const QString registry = QString::fromUtf8(reg.readAll());
    for (const QString& library : libraries)
        EXPECT_TRUE(registry.contains(QLatin1Char('=') + QFileInfo(library).fileName())) << library.toStdString();
}
