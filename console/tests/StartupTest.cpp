// The login window's staged start-up on a copy of the tests' installation.
#include "console/src/FrmAmministrazione.h"
#include "console/tests/ConsoleFixture.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/settings/Settings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Texts of a combo box in list order, so whole lists can be compared at once.
QStringList items(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// Login controls that appear as the start-up goes on; each TickCase gives how many of them are
// visible after its tick.
const char* const kLateControls[] = {"Image1", "lblLabels_0", "lblLabels_1", "lblLabels_6", "txtUserName",
                                     "txtPassword", "CmbAzienda", "CmdLogin", "Line1"};

// ---- the ticks ------------------------------------------------------------------

struct TickCase {
    // Progress step the start-up is run up to; Bar1 must show exactly this value.
    int tick;
    const char* stato; // "%P": the program folder
    // Controls of kLateControls visible after this tick.
    int visible;
};

void PrintTo(const TickCase& c, std::ostream* os)
{
    *os << "tick " << c.tick;
}

class TickTest : public ConsoleTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(TickTest, EachStepShowsItsTextAndItsControls)
{
    const TickCase& c = GetParam();
    ASSERT_TRUE(startUp(c.tick));
    // The %P marker is replaced with the fixture's program folder before comparing.
    EXPECT_EQ(control<QLabel>("LabStato")->text(), QString::fromUtf8(c.stato).replace(QLatin1String("%P"), folder));
    int shown = 0;
    for (const char* name : kLateControls)
        shown += control<QWidget>(name)->isVisibleTo(login) ? 1 : 0;
    EXPECT_EQ(shown, c.visible);
    EXPECT_EQ(control<QProgressBar>("Bar1")->value(), c.tick);
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

// When each step takes effect: the folder text from tick 10, the first login control at 60, then
// 4, 7, 8 and 9 controls at 65, 70, 75 and 80. Ticks in between keep the previous step's state, as
// tick 59 shows.
INSTANTIATE_TEST_SUITE_P(Console, TickTest,
                         ::testing::Values(TickCase{9, "Caricamento ...", 0},
                                           TickCase{10, "Percorso Programma: %P", 0},
                                           TickCase{59, "Percorso Programma: %P", 0},
                                           TickCase{60, "Inizializzazione Login", 1},
                                           TickCase{65, "Caricamento Operatori", 4},
                                           TickCase{70, "Verifica Aziende", 7},
                                           TickCase{75, "Attivazione Login in corso", 8},
                                           TickCase{80, "Attivazione Login in corso", 9},
                                           TickCase{90, "Caricamento completato", 9},
                                           TickCase{100, "Caricamento completato", 9}));

// ---- the whole start-up ----------------------------------------------------------

TEST_F(ConsoleTest, ReachesTheLoginWithTheListsInCodeOrderAndTheRememberedChoice)
{
    // Companies and operators are added out of order, and the remembered user is saved in lower
    // case. So the lists must come out sorted by code, and the remembered user must still select
    // MARIO.
    addCompany(QStringLiteral("ZETA"), QStringLiteral("x"));
    addCompany(QStringLiteral("ALFA"), QStringLiteral("x"));
    suite()->execute(QStringLiteral("insert into operatori (CodiceUtente) values (?)"), {QStringLiteral("MARIO")});
    suite()->execute(QStringLiteral("insert into operatori (CodiceUtente) values (?)"), {QStringLiteral("ANNA")});
    platform::settings::SaveSetting(QStringLiteral("BrixolaAdmin"), QStringLiteral("Login"), QStringLiteral("User"),
                                    QStringLiteral("mario"));
    platform::settings::SaveSetting(QStringLiteral("BrixolaAdmin"), QStringLiteral("Login"), QStringLiteral("Azienda"),
                                    QStringLiteral("ZETA"));

    ASSERT_TRUE(startUp());

    EXPECT_EQ(control<QLabel>("LabStato")->text(), QStringLiteral("Inserire Utente e password"));
    EXPECT_FALSE(control<QProgressBar>("Bar1")->isVisibleTo(login));
    EXPECT_EQ(items(control<QComboBox>("CmbAzienda")), (QStringList{"ALFA", "DEMO", "ZETA"}));
    EXPECT_EQ(items(control<QComboBox>("txtUserName")), (QStringList{"ADMIN", "ANNA", "MARIO"}));
    EXPECT_EQ(control<QComboBox>("CmbAzienda")->currentText(), QStringLiteral("ZETA"));
    EXPECT_EQ(control<QComboBox>("txtUserName")->currentText(), QStringLiteral("MARIO"));
    EXPECT_EQ(state.PercorsoProgramma, folder);
    EXPECT_EQ(state.VersioneRiferimento,
              hosttest::openAccess(folder + QStringLiteral("Parametri/StrutturaBase.mdb"))
                  ->scalar(QStringLiteral("select top 1 Versione from versione order by id desc"))
                  .toString());
    EXPECT_FALSE(state.ConnessioneBase) << "tick 50 closes the reference structure";
    // Only the reference database is closed by then; the system, suite and menu connections stay
    // open for the login.
    EXPECT_TRUE(state.ConnessioneSistema && state.ConnessioneSuite && state.ConnessioneMenu);
    EXPECT_TRUE(endedWith.isEmpty());
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

TEST_F(ConsoleTest, DefaultsSelectNothingThatIsNotListed)
{
    // Nothing remembered: "Administrator" and "base", neither in the demo's lists.
    ASSERT_TRUE(startUp());
    // An index of -1 means no item is selected when the remembered defaults are not in the lists.
    EXPECT_EQ(control<QComboBox>("CmbAzienda")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("txtUserName")->currentIndex(), -1);
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

TEST_F(ConsoleTest, AFolderWithoutTheTrailingSlashWorks)
{
    // The command line names the installation without its trailing slash; the program folder comes
    // back with the slash.
    state.RigaComando = path(QStringLiteral("inst"));
    ASSERT_TRUE(startUp());
    EXPECT_EQ(state.PercorsoProgramma, folder);
    EXPECT_EQ(control<QLabel>("LabStato")->text(), QStringLiteral("Inserire Utente e password"));
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

TEST_F(ConsoleTest, WithoutACommandLineTheParentOfBin)
{
    state.RigaComando.clear();
    // BIN in capitals is accepted as the bin folder, with the same letter-case rule as in
    // ProgramFolderTest.
    state.executableFolder = folder + QStringLiteral("BIN");
    ASSERT_TRUE(startUp());
    EXPECT_EQ(state.PercorsoProgramma, folder);
    EXPECT_TRUE(endedWith.isEmpty());
}

TEST_F(ConsoleTest, OutsideABinFolderTheWrongFolderBoxEndsTheProgram)
{
    state.RigaComando.clear();
    state.executableFolder = path(QStringLiteral("Programmi"));
    // startUp's result is ignored because the program is expected to end at this point.
    startUp();
    EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Errore|Attenzione! percorso programma errato\r\rCreare un link al "
                                                     "programma di amministrazione e impostare come parametro il "
                                                     "percorso corretto.")});
    // endedWith records each request to end the program; a single EXIT_FAILURE means it ended
    // exactly once, with failure.
    EXPECT_EQ(endedWith, QList<int>{EXIT_FAILURE});
    // The wrong-folder box comes before tick 10, the step that would show the folder.
    EXPECT_EQ(control<QProgressBar>("Bar1")->value(), 9) << "no later step ran";
}

// ---- the reference version ---------------------------------------------------------

TEST_F(ConsoleTest, TheReferenceVersionIsTheRowWithTheHighestId)
{
    // The lower version is inserted last, so the test can tell the highest id apart from the
    // highest version text.
    for (const char* label : {"9.9.9", "1.0.1"})
        reference()->execute(QStringLiteral("insert into versione (Versione, DataAggiornamento) values (?, ?)"),
                             {QString::fromUtf8(label), QDate(2025, 3, 1)});
    // Stopping at tick 50 is enough for the reference version and its date to have been read.
    startUp(50);
    EXPECT_EQ(state.VersioneRiferimento, QStringLiteral("1.0.1"));
    EXPECT_EQ(state.DataAggiornamentoRiferimento.toDate(), QDate(2025, 3, 1));
}

TEST_F(ConsoleTest, AReferenceRowWithANullVersionGivesTheEmptyText)
{
    // A row with a null Versione, inserted last, becomes the reference. Its null version reads as
    // empty text, and its date as a QVariant holding an empty string.
    reference()->execute(QStringLiteral("insert into versione (Versione) values (?)"), {QVariant()});
    startUp(50);
    EXPECT_EQ(state.VersioneRiferimento, QString());
    EXPECT_EQ(state.DataAggiornamentoRiferimento, QVariant(QString()));
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

TEST_F(ConsoleTest, AMissingReferenceStructureGivesItsBoxAndTheStartUpGoesOn)
{
    const QString file = folder + QStringLiteral("Parametri/StrutturaBase.mdb");
    ASSERT_TRUE(QFile::remove(file));
    // A missing reference structure gives only a critical box under the default title; the
    // start-up still reaches the login.
    ASSERT_TRUE(startUp());
    ASSERT_EQ(boxes->shown().size(), 1) << boxText().toStdString();
    EXPECT_EQ(boxes->shown().first().message.icon, platform::ui::Icon::Critical);
    EXPECT_EQ(platform::ui::titleOrDefault(boxes->shown().first().message.title), QStringLiteral("Amministrazione"));
    EXPECT_TRUE(state.VersioneRiferimento.isEmpty());
    EXPECT_FALSE(QFile::exists(file)) << "a missing database is never created";
    EXPECT_EQ(control<QLabel>("LabStato")->text(), QStringLiteral("Inserire Utente e password"));
}

TEST_F(ConsoleTest, AReferenceStructureWithoutVersioneGivesOneBoxAndTheStartUpGoesOn)
{
    // Dropping versione makes the reference query fail, which must give exactly one box naming
    // TorOpenRecordSetBase.
    reference()->execute(QStringLiteral("drop table versione"));
    ASSERT_TRUE(startUp());
    ASSERT_EQ(boxLines().size(), 1) << boxText().toStdString();
    EXPECT_TRUE(boxLines().first().startsWith(
        QStringLiteral("Errore|Si è verificato un errore nella funzione: TorOpenRecordSetBase() \r")))
        << boxText().toStdString();
    EXPECT_EQ(control<QLabel>("LabStato")->text(), QStringLiteral("Inserire Utente e password"));
}

// ---- databases that cannot be opened -------------------------------------------------

struct BrokenCase {
    const char* name;
    const char* file; // under the program folder
    bool corrupt;     // else missing
};

void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.name;
}

class BrokenDatabaseTest : public ConsoleTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenDatabaseTest, ApriDatabaseShowsItsBoxAndTheProgramEndsAtTick20)
{
    // Each case removes one database. For the corrupt cases, it writes 8192 identical bytes in the
    // file's place, which cannot be opened as a database.
    const QString file = folder + QLatin1String(GetParam().file);
    ASSERT_TRUE(QFile::remove(file));
    if (GetParam().corrupt)
        writeFile(QStringLiteral("inst/") + QLatin1String(GetParam().file), QByteArray(8192, '\x5a'));

    startUp();

    ASSERT_EQ(boxLines().size(), 1) << boxText().toStdString();
    EXPECT_TRUE(boxLines().first().startsWith(QStringLiteral("Errore|Si è verificato un errore nella funzione: "
                                                             "ApriDatabase\r\rPercorso programma: ")
                                              + folder + QStringLiteral("\r\r")))
        << boxText().toStdString();
    EXPECT_FALSE(boxText().contains(QStringLiteral("QuadroVerbaPassoX")));
    EXPECT_EQ(endedWith, QList<int>{EXIT_FAILURE});
    // Bar1 stays at 19 because opening these databases is the tick 20 step, and the program ends
    // there.
    EXPECT_EQ(control<QProgressBar>("Bar1")->value(), 19) << "no later step ran";
    // A corrupt file is left in place, and a missing one stays missing.
    EXPECT_EQ(QFile::exists(file), GetParam().corrupt) << "a missing database is never created";
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenDatabaseTest,
                         ::testing::Values(BrokenCase{"MissingLicenza", "Licenza.mdb", false},
                                           BrokenCase{"CorruptLicenza", "Licenza.mdb", true},
                                           BrokenCase{"MissingBrixola", "Parametri/Brixola.mdb", false},
                                           BrokenCase{"CorruptBrixola", "Parametri/Brixola.mdb", true},
                                           BrokenCase{"MissingMenu", "Parametri/Menu.mdb", false},
                                           BrokenCase{"CorruptMenu", "Parametri/Menu.mdb", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ConsoleTest, AMissingMenuLeavesTheSystemAndSuiteConnectionsOpen)
{
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("Parametri/Menu.mdb")));
    startUp();
    // The system and suite connections are opened before the menu, and they stay open when the
    // menu fails.
    EXPECT_TRUE(state.ConnessioneSistema);
    EXPECT_TRUE(state.ConnessioneSuite);
    EXPECT_FALSE(state.ConnessioneMenu);
}

TEST_F(ConsoleTest, AFolderThatDoesNotExistEndsTheProgramAndCreatesNothing)
{
    // Neither nessuna nor Sala exists; opening the databases must fail without creating any
    // folder.
    const QString missing = path(QStringLiteral("nessuna/Sala"));
    state.RigaComando = missing;
    startUp();
    ASSERT_EQ(boxLines().size(), 1) << boxText().toStdString();
    EXPECT_TRUE(boxLines().first().contains(QStringLiteral("ApriDatabase")));
    EXPECT_EQ(endedWith, QList<int>{EXIT_FAILURE});
    EXPECT_FALSE(QDir(path(QStringLiteral("nessuna"))).exists());
}

TEST_F(ConsoleTest, ASystemDatabaseHeldExclusivelyEndsTheProgram)
{
    // Another process holds the system lock exclusively, as the updater's gate does for a moment.
    QProcess holder;
    // flock takes the system lock and runs the shell, which prints held and then sleeps while
    // keeping the lock. Waiting for that line ensures the lock is held before startUp runs.
    holder.start(QStringLiteral("flock"), {QStringLiteral("-x"), folder + QStringLiteral("Licenza.mdb.lock"),
                                           QStringLiteral("sh"), QStringLiteral("-c"),
                                           QStringLiteral("echo held; exec sleep 30")});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    startUp();
    // The holder is killed only after startUp has returned, so the lock is held for the whole
    // start-up.
    holder.kill();
    holder.waitForFinished(10000);
    ASSERT_EQ(boxLines().size(), 1) << boxText().toStdString();
    EXPECT_TRUE(boxLines().first().contains(QStringLiteral("3045 - "))) << boxText().toStdString();
    EXPECT_EQ(endedWith, QList<int>{EXIT_FAILURE});
}

} // namespace
