// The console's connections, recordset openers and company database files.
#include "console/src/ModuloAmministratore.h"
#include "console/tests/ConsoleFixture.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QFile>

namespace {

using namespace amministrazione;
using platform::db::RecordsetPtr;

// Fixture whose SetUp runs ConsoleTest's setup on a fresh installation copy and then opens the
// console's connections with ApriDatabase; a failure stops the test and prints any boxes shown.
class ConnectionsTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // The folder ends in "/", so paths built as folder + "database/..." join without a
        // separator.
        state.PercorsoProgramma = folder;
        ASSERT_TRUE(ApriDatabase(state)) << boxText().toStdString();
    }
};

// ---- company database files ----------------------------------------------------------

struct FileCase {
    const char* name;
    // Written to the row's AddPath: true puts the file under the program folder, false takes
    // Database as a full path.
    bool addPath;
    const char* database;
    // The kind of file asked for; the cases show it compares without regard to case, and an
    // unknown or empty kind gives the empty text.
    const char* tipo;
    const char* expected; // "%P": the program folder; "": the empty text
};

// Lets gtest print a case as its name instead of its raw bytes.
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompanyFileTest : public ConnectionsTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(CompanyFileTest, PercorsoDatabaseDitta)
{
    const FileCase& c = GetParam();
    // Adds company SALA to the suite's aziende table through the fixture's own connection; each
    // test copies the installation afresh, so the code is free.
    suite()->execute(QStringLiteral("insert into aziende (CodiceAzienda, Database, AddPath) values (?, ?, ?)"),
                     {QStringLiteral("SALA"), QString::fromUtf8(c.database), c.addPath});
    // Example: InFolderBackup gives folder + "Backup/ditta1.mdb.bck", while ElsewhereTemp turns
    // "/srv/dati/ditta1.mdb" into "/srv/dati/ditta1.mdb~1.mdb".
    EXPECT_EQ(PercorsoDatabaseDitta(state, QStringLiteral("SALA"), QString::fromUtf8(c.tipo)),
              QString::fromUtf8(c.expected).replace(QLatin1String("%P"), folder));
    // Every case, the unknown kinds included, must pass without a box.
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Console, CompanyFileTest,
    ::testing::Values(FileCase{"InFolderOriginale", true, "ditta1.mdb", "Originale", "%Pdatabase/ditta1.mdb"},
                      FileCase{"InFolderBackup", true, "ditta1.mdb", "Backup", "%PBackup/ditta1.mdb.bck"},
                      FileCase{"InFolderTemp", true, "ditta1.mdb", "Temp", "%Pdatabase/~ditta1.mdb"},
                      FileCase{"KindInAnyCase", true, "ditta1.mdb", "backup", "%PBackup/ditta1.mdb.bck"},
                      FileCase{"ElsewhereOriginale", false, "/srv/dati/ditta1.mdb", "ORIGINALE", "/srv/dati/ditta1.mdb"},
                      FileCase{"ElsewhereBackup", false, "/srv/dati/ditta1.mdb", "Backup", "/srv/dati/ditta1.mdb.bck"},
                      FileCase{"ElsewhereTemp", false, "/srv/dati/ditta1.mdb", "temp", "/srv/dati/ditta1.mdb~1.mdb"},
                      FileCase{"OtherKind", true, "ditta1.mdb", "Copia", ""},
                      FileCase{"NoKind", false, "/srv/dati/ditta1.mdb", "", ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ConnectionsTest, CompanyFilesFollowTheFoldersAsTheyAreSpelt)
{
    // The demo's own row: AddPath yes, Demo.mdb in the installation's "database".
    EXPECT_EQ(PercorsoDatabaseDitta(state, QStringLiteral("DEMO"), QStringLiteral("Originale")),
              folder + QStringLiteral("database/Demo.mdb"));
    // With a BACKUP folder on disk the backup path takes that spelling instead of Backup, and the
    // code "demo" still finds the DEMO row.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("BACKUP")));
    EXPECT_EQ(PercorsoDatabaseDitta(state, QStringLiteral("demo"), QStringLiteral("Backup")),
              folder + QStringLiteral("BACKUP/Demo.mdb.bck"));
}

TEST_F(ConnectionsTest, AnUnknownCompanyHasNoFiles)
{
    // The second code holds quotes; it must be taken as one literal code and match no row, giving
    // the empty text.
    for (const QString& code : {QStringLiteral("NESSUNA"), QStringLiteral("x' or '1'='1")})
        EXPECT_EQ(PercorsoDatabaseDitta(state, code, QStringLiteral("Originale")), QString());
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

TEST_F(ConnectionsTest, WithoutTheSuiteConnectionTheBoxNamesApriDitta)
{
    // Releasing the suite connection makes the lookup fail; the box names ApriDitta and the code,
    // not PercorsoDatabaseDitta.
    state.ConnessioneSuite.reset();
    EXPECT_EQ(PercorsoDatabaseDitta(state, QStringLiteral("DEMO"), QStringLiteral("Originale")), QString());
    EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Errore|3704 - Operazione non consentita se l'oggetto è chiuso."
                                                     "\r\rErrore nella funzione ApriDitta Parametro:>DEMO")});
}

// ---- ApriDitta ------------------------------------------------------------------------

TEST_F(ConnectionsTest, ApriDittaOpensTheCompanyWhateverTheSpellingOfItsFolder)
{
    // The folder is renamed on disk; the connection string must carry the spelling found,
    // DataBase, not database.
    ASSERT_TRUE(QDir(folder).rename(QStringLiteral("database"), QStringLiteral("DataBase")));
    ASSERT_TRUE(ApriDitta(state, QStringLiteral("DEMO"))) << boxText().toStdString();
    EXPECT_TRUE(state.StringaConnessioneDitta.contains(folder + QStringLiteral("DataBase/Demo.mdb")));
    // The company opener reaches the newly opened file, where the demo holds one operator.
    EXPECT_EQ(TorOpenRecordSet(state, QStringLiteral("select * from operatori"))->recordCount(), 1);
}

TEST_F(ConnectionsTest, AnUnknownCodeLeavesThePreviousCompanyCurrentWithoutABox)
{
    ASSERT_TRUE(ApriDitta(state, QStringLiteral("DEMO")));
    // Kept to compare identity: a rejected code must neither replace nor reopen the current
    // connection.
    const platform::db::ConnectionPtr current = state.ConnessioneDitta;
    const QString text = state.StringaConnessioneDitta;
    for (const QString& code : {QStringLiteral("NESSUNA"), QStringLiteral("O'Brien"), QStringLiteral("x' or '1'='1"),
                               QString()}) {
        // Quoted and empty codes fail just like an unknown one, with no box and no change of
        // company.
        EXPECT_FALSE(ApriDitta(state, code)) << code.toStdString();
        EXPECT_EQ(state.ConnessioneDitta, current);
        EXPECT_EQ(state.StringaConnessioneDitta, text);
    }
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

TEST_F(ConnectionsTest, AFailedOpenLeavesNoCompany)
{
    ASSERT_TRUE(ApriDitta(state, QStringLiteral("DEMO")));
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("database/Demo.mdb")));
    // A company whose connection string points at a file that does not exist in the program's
    // database folder.
    addCompany(QStringLiteral("PERSA"), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + folder
                                            + QStringLiteral("database/Persa.mdb;Uid=Admin;Pwd=;"));
    EXPECT_FALSE(ApriDitta(state, QStringLiteral("PERSA")));
    // Unlike an unknown code, a failed open clears the previous company: no text and no connection
    // remain.
    EXPECT_TRUE(state.StringaConnessioneDitta.isEmpty());
    EXPECT_FALSE(state.ConnessioneDitta);
    // The failed open must not create the missing Access file.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("database/Persa.mdb")));
    // Exactly one box, ending with the ApriDitta line that names the code.
    ASSERT_EQ(boxLines().size(), 1);
    EXPECT_TRUE(boxLines().first().endsWith(QStringLiteral("\r\rErrore nella funzione ApriDitta Parametro:>PERSA")));

    // The next query on the company fails with the opener's message.
    boxes->clear();
    // With no company connection the opener returns null and shows the closed-object error 3704
    // under its own first line.
    EXPECT_FALSE(TorOpenRecordSet(state, QStringLiteral("select * from operatori")));
    EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Errore|Si è verificato un errore nella funzione: "
                                                     "TorOpenRecordSet()\r3704 - Operazione non consentita se "
                                                     "l'oggetto è chiuso.")});
}

// ---- the openers ----------------------------------------------------------------------

struct OpenerCase {
    const char* name;
    // The opener under test, taking the state, the statement and the values bound to its "?"
    // marks.
    RecordsetPtr (*opener)(ProgramState&, const QString&, const QVariantList&);
    // Pointer to the ProgramState member the opener reads, so the test can release that very
    // connection.
    platform::db::ConnectionPtr ProgramState::*connection;
    // Exact first line of the opener's error box; note the trailing space for Reference and the
    // missing function name for System.
    const char* firstLine;
};

void PrintTo(const OpenerCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenerTest : public ConnectionsTest, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(OpenerTest, AFailureShowsTheOpenersFirstLineAndGivesNothing)
{
    const OpenerCase& c = GetParam();
    ASSERT_TRUE(ApriDitta(state, QStringLiteral("DEMO")));
    // ApriDitta and this call open the company and reference connections that the Company and
    // Reference cases use.
    ASSERT_TRUE(ApriDatabaseBase(state, folder + QStringLiteral("Parametri/StrutturaBase.mdb")));

    // A statement the database refuses.
    EXPECT_FALSE(c.opener(state, QStringLiteral("select * from TabellaCheNonEsiste"), {}));
    // A refused statement gives exactly one box and no recordset.
    ASSERT_EQ(boxes->shown().size(), 1);
    const platform::ui::Message& box = boxes->shown().first().message;
    // The database's own message follows after a carriage return; only the first line is fixed.
    EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(c.firstLine) + QLatin1Char('\r'))) << box.text.toStdString();
    EXPECT_EQ(box.title, QStringLiteral("Errore"));
    EXPECT_EQ(box.icon, platform::ui::Icon::Exclamation);

    // A released connection: a fresh, closed one.
    boxes->clear();
    (state.*c.connection).reset();
    // The case's connection was reset through its member pointer, so the opener must fail even on
    // a trivial statement.
    EXPECT_FALSE(c.opener(state, QStringLiteral("select 1"), {}));
    // Example for Menu: "Si è verificato un errore nella funzione: TorOpenRecordSetMenu()\r3704 -
    // Operazione non consentita se l'oggetto è chiuso."
    EXPECT_EQ(boxes->shownTexts(), QStringList{QString::fromUtf8(c.firstLine)
                                               + QStringLiteral("\r3704 - Operazione non consentita se l'oggetto è "
                                                                "chiuso.")});
}

INSTANTIATE_TEST_SUITE_P(
    Console, OpenerTest,
    ::testing::Values(
        OpenerCase{"Company", TorOpenRecordSet, &ProgramState::ConnessioneDitta,
                   "Si è verificato un errore nella funzione: TorOpenRecordSet()"},
        OpenerCase{"Menu", TorOpenRecordSetMenu, &ProgramState::ConnessioneMenu,
                   "Si è verificato un errore nella funzione: TorOpenRecordSetMenu()"},
        OpenerCase{"Reference", TorOpenRecordSetBase, &ProgramState::ConnessioneBase,
                   "Si è verificato un errore nella funzione: TorOpenRecordSetBase() "},
        OpenerCase{"System", TorOpenRecordSetLicenza, &ProgramState::ConnessioneSistema,
                   "Si è verificato un errore nella funzione: "},
        OpenerCase{"Suite", TorOpenRecordSetBrixola, &ProgramState::ConnessioneSuite,
                   "Si è verificato un errore nella funzione: Brixola"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ConnectionsTest, OpenersBindTheirValues)
{
    ASSERT_TRUE(ApriDitta(state, QStringLiteral("DEMO")));
    // The value "admin" is bound to the marker rather than pasted into the text, and still finds
    // ADMIN.
    const RecordsetPtr rows =
        TorOpenRecordSet(state, QStringLiteral("select * from operatori where CodiceUtente=?"), {QStringLiteral("admin")});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->recordCount(), 1) << "codes compare without regard to case";
    // The system connection's Connessioni table is empty in a fresh copy.
    EXPECT_EQ(TorOpenRecordSetLicenza(state, QStringLiteral("select * from Connessioni"))->recordCount(), 0);
    // The menu opener binds its value too: one estensioni row has codice Tidewell.
    EXPECT_EQ(TorOpenRecordSetMenu(state, QStringLiteral("select * from estensioni where codice=?"),
                                   {QStringLiteral("Tidewell")})
                  ->recordCount(),
              1);
}

} // namespace
