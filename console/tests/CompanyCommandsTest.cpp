// The commands of the console's companies, users and update panels: the
// structure upgrade with the real Schemora, the company creator, the SQL Server
// memory, the company and operator lists, the pending update and the updater.
#include "console/tests/WindowFixture.h"
#include "platform/errors/Error.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/settings/Settings.h"
#include "platform/systemdb/UpdateRunLock.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StubRuns.h"
#include "tests/support/TempDirTest.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTreeWidget>

namespace {

using platform::ui::Button;
using platform::ui::Icon;

// Listens on an ephemeral localhost port and returns its number. The QTcpServer destructor closes
// the listener on return, so connections to that port are expected to be refused. Returns 0 if
// listening fails, which callers assert against.
int closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    return probe.serverPort();
}

// Compares names without regard to case, so a column reported in any case still counts as present.
bool hasColumn(platform::db::Connection& company, const QString& table, const QString& column)
{
    for (const platform::db::ColumnInfo& info : company.tableColumns(table)) {
        if (info.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The first column of a query's rows, as text.
QStringList firstColumn(platform::db::Connection& database, const QString& sql)
{
    // An empty result gives an empty list. Each value is converted with toString(), so numbers
    // come back as text.
    QStringList texts;
    const auto rows = database.openRecordset(sql);
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        texts << rows->value(0).toString();
    return texts;
}

// The helpers read the suite database directly, so the console's writes are checked apart from
// what its view shows.
class CompanyCommandsTest : public ConsoleWindowTest {
protected:
    QStringList suiteOperators()
    {
        return firstColumn(*suite(), QStringLiteral("select CodiceUtente from operatori order by id"));
    }
    int companyRows(const QString& code)
    {
        return suite()->scalar(QStringLiteral("select count(*) from aziende where CodiceAzienda=?"), {code}).toInt();
    }
    // Uses isHidden() and not isVisible(), so the check works even when the window itself was
    // never shown.
    bool shown(const char* button) const { return !windowControl<QPushButton>(button)->isHidden(); }
    QString info() const { return windowControl<QLabel>("LabInfo2")->text(); }

    // Must precede stubArgsEnv, whose initializer reads it.
    const QString argsFile = path(QStringLiteral("args.txt"));
    ScopedEnv stubArgsEnv{"BRX_STUB_ARGS_FILE", argsFile};
};

// ---- structure upgrade and new company ---------------------------------------------------

class StructureUpgradeTest : public CompanyCommandsTest, public ::testing::WithParamInterface<bool> {};

// Runs once on the SQLite demo company and once on a MariaDB company named MARIA.
TEST_P(StructureUpgradeTest, SchemoraAddsTheMissingColumnAndTheViewComesBackOnANewConnection)
{
    const bool onMariaDb = GetParam();
    const QString code = onMariaDb ? QStringLiteral("MARIA") : QStringLiteral("DEMO");
    platform::db::ConnectionPtr company = onMariaDb ? addMariaDbCompany(code) : demo();
    ASSERT_TRUE(company);
    // Drops a column natively so the upgrade has something to add back.
    company->executeNative(QStringLiteral("ALTER TABLE chat DROP COLUMN Mittente"));
    ASSERT_FALSE(hasColumn(*company, QStringLiteral("chat"), QStringLiteral("Mittente")));
    // The connection is closed and released before the console opens the same company.
    company->close();
    company.reset();
    // This test copies the real Schemora from testBinDir(), not the program built as
    // BRX_STUB_PROGRAM.
    hosttest::copyFile(testBinDir() + QStringLiteral("/Schemora"), folder + QStringLiteral("bin/Schemora"));
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:") + code));
    ASSERT_EQ(state.AziendaCorrente, code);
    // The compact button shows only for the non-MariaDB company before the upgrade.
    EXPECT_EQ(shown("cmdCompatta"), !onMariaDb);
    // The weak_ptr does not keep the connection alive, so expired() after the command proves every
    // owning reference to the old connection was dropped.
    const std::weak_ptr<platform::db::Connection> before = state.ConnessioneDitta;
    ASSERT_FALSE(before.expired());

    window->CmdAggiorna_Click();

    EXPECT_TRUE(before.expired()) << "the connection was closed and released for the upgrade";
    ASSERT_TRUE(state.ConnessioneDitta) << "the view opened the company again";
    EXPECT_TRUE(hasColumn(*state.ConnessioneDitta, QStringLiteral("chat"), QStringLiteral("Mittente")));
    EXPECT_EQ(info(), QStringLiteral("Database ok"));
    EXPECT_FALSE(rows().isEmpty());
    // After the upgrade both type-specific buttons stay hidden, even on SQLite.
    EXPECT_FALSE(shown("cmdCompatta")) << "the view comes back without a type";
    EXPECT_FALSE(shown("cmdSetMemorySQL"));
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

// ::testing::Bool() yields false, then true; these are named Sqlite and MariaDb.
INSTANTIATE_TEST_SUITE_P(Console, StructureUpgradeTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "MariaDb" : "Sqlite"; });

// How Schemora's run ended, by its exit code: a company it did not bring up is
// told, also when its own box was closed unread.
struct UpgradeEnd {
    // exitCode is the text placed in BRX_STUB_EXIT_CODE; told is a fragment the console's box text
    // must contain.
    const char* label;
    const char* exitCode;
    const char* told; // empty: no box
};

void PrintTo(const UpgradeEnd& end, std::ostream* os) { *os << end.label; }

class UpgradeEndTest : public CompanyCommandsTest, public ::testing::WithParamInterface<UpgradeEnd> {};

TEST_P(UpgradeEndTest, TheConsoleTellsACompanySchemoraDidNotBringUp)
{
    hosttest::copyFile(QStringLiteral(BRX_STUB_PROGRAM), folder + QStringLiteral("bin/Schemora"));
    // The variable is restored when the test ends.
    const ScopedEnv exitCode("BRX_STUB_EXIT_CODE", GetParam().exitCode);
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:DEMO")));
    window->CmdAggiorna_Click();
    // Boxes are checked only after exactly one run is recorded.
    ASSERT_EQ(waitForStubRuns(argsFile, 1, 100).size(), 1);
    const QString told = QString::fromUtf8(GetParam().told);
    if (told.isEmpty())
        EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
    else
        EXPECT_TRUE(boxText().contains(told)) << boxText().toStdString();
    // In every case, whatever the exit code, the view comes back with "Database ok".
    EXPECT_EQ(info(), QStringLiteral("Database ok"));
}

// Exit code 0 gives no box. 1 gives "not upgraded" with the code in the text. 2 gives "upgraded
// only in part".
INSTANTIATE_TEST_SUITE_P(
    Console, UpgradeEndTest,
    ::testing::Values(UpgradeEnd{"Upgraded", "0", ""},
                      UpgradeEnd{"NotUpgraded", "1", "Ditta DEMO: struttura non aggiornata (Schemora è terminato con il codice 1"},
                      UpgradeEnd{"UpgradedInPart", "2", "Ditta DEMO: struttura aggiornata solo in parte"}),
    [](const auto& param) { return std::string(param.param.label); });

// The real Schemora on a company that holds a customer code twice: the
// console's result names the codes it could not make unique.
TEST_F(CompanyCommandsTest, RepeatedCustomerCodesAreNamedInTheRunResult)
{
    auto company = demo();
    ASSERT_TRUE(company);
    // The unique index is dropped first so the same code can be inserted twice. The loop inserts
    // "9-1" two times.
    company->executeNative(QStringLiteral("DROP INDEX Clienti_CodClienteUnivoco"));
    for (const char* code : {"9-1", "9-1"})
        company->execute(QStringLiteral("INSERT INTO Clienti (CodCliente, Cognome) VALUES (?, 'Doppio')"), {QLatin1String(code)});
    company->close();
    company.reset();
    hosttest::copyFile(testBinDir() + QStringLiteral("/Schemora"), folder + QStringLiteral("bin/Schemora"));
    // Schemora's own box, answered and logged
    const QString schemoraBoxes = path(QStringLiteral("schemora-boxes.log"));
    // BRX_UI_LOG sends Schemora's boxes to a log file, which is read after the command returns.
    const ScopedEnv logged("BRX_UI_LOG", schemoraBoxes);
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:DEMO")));
    window->CmdAggiorna_Click();
    QFile shownBySchemora(schemoraBoxes);
    ASSERT_TRUE(shownBySchemora.open(QIODevice::ReadOnly));
    // The repeated code and its count appear both in Schemora's log and in the console's own box.
    EXPECT_TRUE(QString::fromUtf8(shownBySchemora.readAll()).contains(QStringLiteral("9-1 (2 volte)")));
    EXPECT_TRUE(boxText().contains(QStringLiteral("Ditta DEMO: struttura aggiornata solo in parte")))
        << boxText().toStdString();
    EXPECT_TRUE(boxText().contains(QStringLiteral("valori ripetuti in CodCliente: 9-1 (2 volte)"))) << boxText().toStdString();
}

// No program is copied into bin/: the command shows no box and the company stays connected.
TEST_F(CompanyCommandsTest, WithoutSchemoraTheViewComesBackWithoutAMessage)
{
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:DEMO")));
    window->CmdAggiorna_Click();
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
    EXPECT_TRUE(state.ConnessioneDitta);
    EXPECT_EQ(info(), QStringLiteral("Database ok"));
}

// The company the creator added shows in the tree as soon as the console has it back.
TEST_F(CompanyCommandsTest, ANewCompanyAppearsInTheTreeAtOnce)
{
    ASSERT_TRUE(openConsole());
    hosttest::copyFile(QStringLiteral(BRX_STUB_PROGRAM), folder + QStringLiteral("bin/Fondaria"));
    // The NUOVA company must not exist before the creator runs.
    ASSERT_EQ(node(QStringLiteral("Aziende:NUOVA")), nullptr);
    // What the creator writes while the console waits for it.
    addCompany(QStringLiteral("NUOVA"), QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=database\\Nuova.mdb"));
    // The row was written before the click. It appears, with its Log node, only because the
    // console reloads the tree after the program ends.
    window->CmdNuovaAzienda_Click();
    ASSERT_EQ(waitForStubRuns(argsFile, 1, 100).size(), 1);
    EXPECT_NE(node(QStringLiteral("Aziende:NUOVA")), nullptr);
    EXPECT_NE(node(QStringLiteral("Log:NUOVA")), nullptr);
}

TEST_F(CompanyCommandsTest, TheCompanyCreatorGetsTheProgramFolderAndUpdate)
{
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:DEMO")));
    window->CmdNuovaAzienda_Click();
    // Without the program, the command shows only an information box, and no run is recorded.
    EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Componente Mancante|Richiedere il programma Fondaria.exe "
                                                     "all'assistenza")});
    EXPECT_EQ(boxes->shown().first().message.icon, Icon::Information);
    EXPECT_TRUE(recordedStubRuns(argsFile).isEmpty()) << "the command returns once its program has ended";

    boxes->clear();
    hosttest::copyFile(QStringLiteral(BRX_STUB_PROGRAM), folder + QStringLiteral("bin/Fondaria"));
    window->CmdNuovaAzienda_Click();
    // With the program present, its one argument is the folder followed by ",Update".
    EXPECT_EQ(waitForStubRuns(argsFile, 1, 100), QList<QStringList>{QStringList{folder + QStringLiteral(",Update")}})
        << "the console waited for it";
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
    EXPECT_TRUE(state.ConnessioneDitta);
    EXPECT_EQ(info(), QStringLiteral("Database ok"));
}

// ---- SQL Server memory -------------------------------------------------------------------

struct RamCase {
    // Each case gives the text typed into the input box, the figure the batch must carry, the
    // expected message as "title|text", and the text stored in the settings.
    const char* name;
    std::optional<const char*> answer; // nothing: the box cancelled
    std::optional<int> megabytes;      // the batch's figure; nothing: no batch
    const char* box;                   // "title|text"
    const char* stored;
};

// Prints only the case name in failure messages.
void PrintTo(const RamCase& c, std::ostream* os)
{
    *os << c.name;
}

// Cases run on a SQL Server company whose connection cannot open. Each test then decides which
// connection and batch runner the command sees.
class ServerMemoryTest : public CompanyCommandsTest, public ::testing::WithParamInterface<RamCase> {
protected:
    // A SQL Server company on a closed port, chosen in the tree.
    void chooseSqlServerCompany()
    {
        // A port just closed, so the company's connection attempt fails.
        const int port = closedPort();
        ASSERT_GT(port, 0);
        // The Database value is the name the batch must end with, in USE [Sala Uno].
        suite()->execute(QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso, connessione, Database, "
                                        "connessione2, AddPath) values (?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("SERVER"), QStringLiteral("Sala"),
                          QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,%1;Initial Catalog=").arg(port),
                          QStringLiteral("Sala Uno"), QStringLiteral(";User ID=sa;Password=Segreto-77"), false});
        ASSERT_TRUE(openConsole());
        window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:SERVER")));
        // For this provider the memory button shows and the compact button does not.
        ASSERT_TRUE(shown("cmdSetMemorySQL"));
        ASSERT_FALSE(shown("cmdCompatta"));
        // Drops any box raised while opening the console and the company, so later checks see only
        // the command's boxes.
        boxes->clear();
    }
    // The connection did not open; a stand-in takes its place and the batch is
    // recorded instead of run.
    void recordBatches()
    {
        // Gives the command an open connection. runServerBatch only appends each batch to batches,
        // so the text can be checked.
        state.ConnessioneDitta = demo();
        state.runServerBatch = [this](platform::db::Connection&, const QString& batch) { batches << batch; };
    }
    QString storedSetting()
    {
        // The "(none)" default tells a missing setting apart from an empty one.
        return platform::settings::GetSetting(QStringLiteral("Kestra"), QStringLiteral("UtilitySQL"),
                                              QStringLiteral("strMaxRAM"), QStringLiteral("(none)"));
    }

    QStringList batches;
};

TEST_P(ServerMemoryTest, TheAnswerIsStoredAndReadAsOnAnItalianWorkstation)
{
    const RamCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(chooseSqlServerCompany());
    recordBatches();
    // std::nullopt answers the input box as if it were cancelled.
    boxes->answerInput(c.answer ? std::optional<QString>(QString::fromUtf8(*c.answer)) : std::nullopt);

    window->cmdSetMemorySQL_Click();

    // The input box is the first item shown. boxLines() lists only message boxes, so it holds just
    // the outcome line.
    ASSERT_GE(boxes->shown().size(), 1);
    const platform::ui::ShownItem& input = boxes->shown().first();
    EXPECT_EQ(input.kind, platform::ui::ShownItem::Input);
    EXPECT_EQ(input.message.title, QStringLiteral("Impostazione RAM Per SQL"));
    EXPECT_EQ(input.message.text, QStringLiteral("Inserire la quantità di RAM da utilizzare sul server SQL (in MB)\r\n"
                                                 "Consigliata: 2048 = 2GB"));
    EXPECT_EQ(input.defaultText, QStringLiteral("2048"));
    EXPECT_EQ(boxLines(), QStringList{QString::fromUtf8(c.box)});
    EXPECT_EQ(storedSetting(), QString::fromUtf8(c.stored));
    // Worked cases: "4096.9" gives 4096 and "2.048" gives 2, so the point is read as a decimal
    // separator and the fraction is dropped, not rounded. "-1" passes through as -1. Text that
    // does not parse, including 40 digits, gives an error box and no batch. Every case stores the
    // typed text unchanged.
    if (c.megabytes) {
        ASSERT_EQ(batches.size(), 1);
        EXPECT_TRUE(batches.first().contains(QStringLiteral("'max server memory (MB)', %1 RECONFIGURE WITH OVERRIDE;\r\n")
                                                 .arg(*c.megabytes)))
            << batches.first().toStdString();
        // The batch ends by switching to the company's database.
        EXPECT_TRUE(batches.first().endsWith(QStringLiteral("\r\nUSE [Sala Uno];")));
    } else {
        EXPECT_TRUE(batches.isEmpty());
    }

    // What was typed is the next default; an empty one gives 2048 again.
    boxes->clear();
    // A second click shows the stored text as the default. An empty stored text falls back to
    // "2048".
    window->cmdSetMemorySQL_Click();
    const QString typed = QString::fromUtf8(c.stored);
    EXPECT_EQ(boxes->shown().first().defaultText, typed.isEmpty() ? QStringLiteral("2048") : typed);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ServerMemoryTest,
    ::testing::Values(RamCase{"Whole", "4096", 4096, "Utility|Esecuzione effettuata", "4096"},
                      RamCase{"PointIsTheDecimalComma", "4096.9", 4096, "Utility|Esecuzione effettuata", "4096.9"},
                      RamCase{"ThousandsLookingPoint", "2.048", 2, "Utility|Esecuzione effettuata", "2.048"},
                      RamCase{"Negative", "-1", -1, "Utility|Esecuzione effettuata", "-1"},
                      RamCase{"Letters", "abc", std::nullopt,
                              "Inserimento errato|Il valore inserito non è un valore numerico", "abc"},
                      RamCase{"FortyDigits", "1234567890123456789012345678901234567890", std::nullopt,
                              "Inserimento errato|Il valore inserito non è un valore numerico",
                              "1234567890123456789012345678901234567890"},
                      RamCase{"Empty", "", std::nullopt, "Utility|Utility annullata", ""},
                      RamCase{"Cancelled", std::nullopt, std::nullopt, "Utility|Utility annullata", ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ServerMemoryTest, ACompanyWhoseConnectionDidNotOpenGivesAnErrorBox)
{
    ASSERT_NO_FATAL_FAILURE(chooseSqlServerCompany());
    // No batch runner is replaced here, and the connection is null.
    ASSERT_FALSE(state.ConnessioneDitta);
    boxes->answerInput(QStringLiteral("4096"));

    window->cmdSetMemorySQL_Click();

    ASSERT_EQ(boxLines().size(), 1) << boxText().toStdString();
    EXPECT_TRUE(boxLines().first().startsWith(QStringLiteral("Errore|Si è verificato un errore nella Sub: "
                                                             "cmdSetMemorySQL\r")))
        << boxText().toStdString();
    EXPECT_FALSE(boxText().contains(QStringLiteral("Esecuzione effettuata")));
    // The typed value was stored before the failure, and the console did not end.
    EXPECT_EQ(storedSetting(), QStringLiteral("4096"));
    EXPECT_TRUE(endedWith.isEmpty());
}

TEST_F(ServerMemoryTest, AFailingBatchShowsItsErrorNeverSuccess)
{
    ASSERT_NO_FATAL_FAILURE(chooseSqlServerCompany());
    state.ConnessioneDitta = demo();
    // The runner throws a driver error. Its text must appear after the numeric code in the single
    // error box, with no success line.
    state.runServerBatch = [](platform::db::Connection&, const QString&) {
        throw platform::Error(platform::Error::DriverError, QStringLiteral("Autorizzazione negata"));
    };
    boxes->answerInput(QStringLiteral("4096"));

    window->cmdSetMemorySQL_Click();

    EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Errore|Si è verificato un errore nella Sub: cmdSetMemorySQL\r"
                                                     "-2147467259 - Autorizzazione negata")});
}

// For a MariaDB company the button is hidden, and even a direct call shows nothing.
TEST_F(ServerMemoryTest, OnlyASqlServerCompanyIsAsked)
{
    ASSERT_TRUE(addMariaDbCompany(QStringLiteral("MARIA")));
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:MARIA")));
    EXPECT_FALSE(shown("cmdSetMemorySQL"));
    window->cmdSetMemorySQL_Click();
    EXPECT_TRUE(boxes->shown().isEmpty());
}

// ---- the company list --------------------------------------------------------------------

TEST_F(CompanyCommandsTest, DeletingACompanyAsksTwiceAndTakesOnlyItsRow)
{
    // Both codes hold an apostrophe and one is the start of the other, so the checks below show
    // that deletion matches the exact code only.
    addFileCompany(QStringLiteral("O'HARA"));
    addFileCompany(QStringLiteral("O'HARA2"));
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:O'HARA")));

    // Answers are used in order: Yes to the first question, No to the second, so nothing is
    // deleted.
    boxes->answerBox(Button::Yes);
    boxes->answerBox(Button::No);
    window->CmdEliminaAzienda_Click();
    // The first text has no space between the word and the code.
    EXPECT_EQ(boxLines(), (QStringList{"Elimina|Attenzione confermi l'eliminazione dell'aziendaO'HARA",
                                       "Elimina|Attenzione!! l'azienda 'O'HARA' verra eliminata, sei veramente "
                                       "sicuro?"}));
    // Both questions default to No and use the question icon.
    for (const platform::ui::ShownItem& box : boxes->shown()) {
        EXPECT_EQ(box.message.defaultButton, Button::No);
        EXPECT_EQ(box.message.icon, Icon::Question);
    }
    EXPECT_EQ(companyRows(QStringLiteral("O'HARA")), 1);

    boxes->clear();
    boxes->answerBox(Button::Yes);
    boxes->answerBox(Button::Yes);
    window->CmdEliminaAzienda_Click();
    EXPECT_EQ(boxLines().size(), 2);
    EXPECT_EQ(companyRows(QStringLiteral("O'HARA")), 0);
    EXPECT_EQ(companyRows(QStringLiteral("O'HARA2")), 1);
    EXPECT_FALSE(node(QStringLiteral("Aziende:O'HARA")));
    EXPECT_TRUE(node(QStringLiteral("Aziende:O'HARA2")));
    EXPECT_TRUE(state.AziendaCorrente.isEmpty());
    EXPECT_EQ(info(), QStringLiteral("Azienda eliminata con successo"));
    // Only the suite row goes; the company's database file is kept.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("database/O'HARA.mdb"))) << "its database stays";

    boxes->clear();
    // After deletion there is no current company, so the command shows nothing.
    window->CmdEliminaAzienda_Click();
    EXPECT_TRUE(boxes->shown().isEmpty()) << "no current company: nothing";
}

TEST_F(CompanyCommandsTest, AFailedDeletionIsReportedAndTheCompanyStays)
{
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:DEMO")));
    // The trigger makes every delete on aziende fail. The third box is then the error, and the
    // company stays current.
    suite()->execute(QStringLiteral(
        "create trigger tieni before delete on aziende begin select raise(abort, 'sola lettura'); end"));
    boxes->answerBox(Button::Yes);
    boxes->answerBox(Button::Yes);
    window->CmdEliminaAzienda_Click();
    ASSERT_EQ(boxLines().size(), 3) << boxText().toStdString();
    EXPECT_TRUE(boxLines().at(2).startsWith(QStringLiteral("Errore|Si è verificato un errore nella Sub: "
                                                           "CmdEliminaAzienda\r")));
    EXPECT_EQ(companyRows(QStringLiteral("DEMO")), 1);
    EXPECT_EQ(state.AziendaCorrente, QStringLiteral("DEMO"));
    EXPECT_NE(info(), QStringLiteral("Azienda eliminata con successo"));
}

// ---- the login list ----------------------------------------------------------------------

TEST_F(CompanyCommandsTest, ANewOperatorCodeTakesTwentyCharactersAndIsAddedOnce)
{
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Utenti:")));
    const QStringList before = suiteOperators();

    const QString quoted = QStringLiteral("D'Amico \"Gino\"");
    // Five answers in turn. 200 characters are stored as the first 20. The quoted name is stored
    // unchanged. "admin" matches the existing ADMIN and is not added again. The empty answer and
    // the cancelled one add nothing.
    boxes->answerInput(QString(200, QLatin1Char('x')));
    window->CmdNuovoUtente_Click();
    boxes->answerInput(quoted);
    window->CmdNuovoUtente_Click();
    boxes->answerInput(QStringLiteral("admin"));
    window->CmdNuovoUtente_Click();
    boxes->answerInput(QString());
    window->CmdNuovoUtente_Click();
    boxes->answerInput(std::nullopt);
    window->CmdNuovoUtente_Click();

    const QStringList added{QString(20, QLatin1Char('x')), quoted};
    EXPECT_EQ(suiteOperators(), before + added);
    // Only the five input boxes appear; no message box follows any answer.
    ASSERT_EQ(boxes->shown().size(), 5);
    EXPECT_EQ(boxes->shown().first().message.text,
              QStringLiteral("Inserire il nome utente da aggiungere all'elenco di login iniziale."));
    EXPECT_EQ(boxes->shown().first().message.title, QStringLiteral("Inserimento"));
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
    // The rows of the users view end with a space.
    EXPECT_TRUE(rows().contains(quoted + QLatin1Char(' '))) << "the users view is shown again";
}

TEST_F(CompanyCommandsTest, DeletingOperatorCodesAsksForEachSelectedOneAndRemovesOne)
{
    suite()->execute(QStringLiteral("insert into operatori (CodiceUtente) values (?)"), {QStringLiteral("BRUNO")});
    suite()->execute(QStringLiteral("insert into operatori (CodiceUtente) values (?)"), {QStringLiteral("O'NEIL")});
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Utenti:")));
    ASSERT_EQ(rows(), (QStringList{"ADMIN ", "BRUNO ", "O'NEIL "}));
    // Selects the second and third rows. Answering No for the first and Yes for the second removes
    // only the second, in the order the rows are shown.
    select({1, 2});

    boxes->answerBox(Button::No);
    boxes->answerBox(Button::Yes);
    window->CmdEliminaUtente_Click();

    EXPECT_EQ(boxLines(), (QStringList{"Cancellazione|Confermi la cancellazione dell'utente BRUNO ",
                                       "Cancellazione|Confermi la cancellazione dell'utente O'NEIL "}));
    // Unlike the company deletion, these questions default to Yes.
    EXPECT_EQ(boxes->shown().first().message.defaultButton, Button::Yes);
    EXPECT_EQ(suiteOperators(), (QStringList{"ADMIN", "BRUNO"}));
    EXPECT_EQ(rows(), (QStringList{"ADMIN ", "BRUNO "}));

    // Every question answered No: nothing goes.
    boxes->clear();
    // Every question answered No: both rows stay.
    select({0, 1});
    boxes->answerBox(Button::No);
    boxes->answerBox(Button::No);
    window->CmdEliminaUtente_Click();
    EXPECT_EQ(boxLines().size(), 2);
    EXPECT_EQ(suiteOperators(), (QStringList{"ADMIN", "BRUNO"}));
}

TEST_F(CompanyCommandsTest, AFailedOperatorDeletionIsReportedAndTheItemStays)
{
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Utenti:")));
    // The trigger makes the delete fail. The error box follows the single question, and the row
    // stays in both the view and the table.
    suite()->execute(QStringLiteral(
        "create trigger tieni before delete on operatori begin select raise(abort, 'sola lettura'); end"));
    select({0});
    boxes->answerBox(Button::Yes);
    window->CmdEliminaUtente_Click();
    ASSERT_EQ(boxLines().size(), 2) << boxText().toStdString();
    EXPECT_TRUE(boxLines().at(1).startsWith(QStringLiteral("Errore|Si è verificato un errore nella Sub: "
                                                           "CmdEliminaUtente\r")));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("ADMIN ")});
    EXPECT_EQ(suiteOperators(), QStringList{QStringLiteral("ADMIN")});
}

// ---- the pending update and the updater --------------------------------------------------

class UpdateCommandsTest : public CompanyCommandsTest {
protected:
    // Adds a pending run with a fixed day and time, which the interrupted-update message reads
    // back.
    void addRun(const QString& description)
    {
        sistema()->execute(QStringLiteral("insert into Tidewell (idData, Orario, descrizione) values (?, ?, ?)"),
                           {QDateTime(QDate(2025, 3, 4), QTime()), QStringLiteral("10:15"), description});
    }
    QStringList runs() { return firstColumn(*sistema(), QStringLiteral("select descrizione from Tidewell order by id")); }
};

// Command1 removes only the oldest pending run, and only after a Yes. A No keeps both runs.
TEST_F(UpdateCommandsTest, UnlockingRemovesOnlyTheFirstPendingRun)
{
    addRun(QStringLiteral("prima"));
    addRun(QStringLiteral("seconda"));
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aggiorna:")));
    ASSERT_EQ(rows().size(), 1);

    boxes->answerBox(Button::No);
    window->Command1_Click();
    const QStringList question{QStringLiteral("Conferma|Annullo l'operazione di Tidewell rimasta in sospeso?")};
    EXPECT_EQ(boxLines(), question);
    EXPECT_EQ(boxes->shown().first().message.defaultButton, Button::No);
    EXPECT_EQ(runs().size(), 2);

    boxes->clear();
    boxes->answerBox(Button::Yes);
    window->Command1_Click();
    EXPECT_EQ(boxLines().last(), QStringLiteral("Conferma|Annullamento avvenuto con successo"));
    EXPECT_EQ(runs(), QStringList{QStringLiteral("seconda")});
    ASSERT_EQ(rows().size(), 1) << "the view is shown again";
    EXPECT_TRUE(rows().first().endsWith(QStringLiteral("|seconda")));

    // Cancelled meanwhile by another operator.
    sistema()->execute(QStringLiteral("delete from Tidewell"));
    // The view still shows a row the table no longer has. The question is asked, and then the
    // command reports the run as already cancelled and empties the view.
    boxes->clear();
    boxes->answerBox(Button::Yes);
    window->Command1_Click();
    EXPECT_EQ(boxLines().last(),
              QStringLiteral("Conferma|Impossibile annullare in quanto risulta già annullato da un altro operatore"));
    EXPECT_TRUE(rows().isEmpty());

    boxes->clear();
    // With no row at all, the command reports nothing to cancel without asking.
    window->Command1_Click();
    EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Conferma|Non è presente nulla da annullare!")});
}

// The updater was killed halfway: its row stays and nobody holds its run; while an
// updater runs, its row is no news.
TEST_F(UpdateCommandsTest, AnUpdateThatStoppedHalfwayIsToldAtTheStart)
{
    addRun(QStringLiteral("Installazione degli aggiornamenti in corso"));
    ASSERT_TRUE(openConsole());
    {
        // While the run lock is held in this scope, the timer treats the row as a running update
        // and shows nothing. After the lock is released, the next tick reports the interrupted
        // update with the row's date, time and description.
        const auto running = platform::systemdb::UpdateRunLock::hold(folder);
        window->Timer1_Timer();
        EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
    }
    window->Timer1_Timer();
    ASSERT_EQ(boxLines().size(), 1) << boxText().toStdString();
    EXPECT_TRUE(boxLines().first().endsWith(
        QStringLiteral("L'aggiornamento del programma lanciato in data 04/03/2025 alle ore 10:15 si è interrotto prima "
                       "della fine (Installazione degli aggiornamenti in corso).\rAlcuni file possono essere ancora "
                       "quelli della versione precedente: eseguire di nuovo l'aggiornamento.")))
        << boxText().toStdString();
}

TEST_F(UpdateCommandsTest, TheUpdaterGetsTheProgramFolderAndTheConsoleEnds)
{
    // Command3 launches the program with the folder followed by a comma. The console then ends
    // with EXIT_SUCCESS.
    hosttest::copyFile(QStringLiteral(BRX_STUB_PROGRAM), folder + QStringLiteral("bin/Tidewell"));
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aggiorna:")));
    window->Command3_Click();
    // The wait allows up to 20 s here, unlike the 100 ms used elsewhere, so the run need not have
    // been recorded by the time the click returns.
    EXPECT_EQ(waitForStubRuns(argsFile, 1, 20000), QList<QStringList>{QStringList{folder + QLatin1Char(',')}});
    EXPECT_EQ(endedWith, QList<int>{EXIT_SUCCESS});
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

} // namespace
