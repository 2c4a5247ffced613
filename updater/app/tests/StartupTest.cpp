// The start-up: the program folder from the command line, the two connections
// and what the login shows when they are missing.
#include "platform/settings/Settings.h"
#include "updater/app/FrmAggiornamento.h"
#include "updater/app/FrmLogin.h"
#include "updater/app/ModTidewell.h"
#include "updater/app/Module2.h"
#include "updater/app/tests/TidewellFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>

using tidewell::programFolderFromCommandLine;

namespace {

// One command-line case: name labels the test, and folder is nullopt when no folder may come back.
struct FolderCase {
    const char* name;
    const char* commandLine;
    std::optional<QString> folder; // "<fixed>": the fixed program folder
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class TidewellCommandLineTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(TidewellCommandLineTest, TakesTheFolderBeforeTheFirstComma)
{
    const FolderCase& c = GetParam();
    const std::optional<QString> folder = programFolderFromCommandLine(QString::fromUtf8(c.commandLine));
    // Presence is compared first, so a missing value is never dereferenced. "<fixed>" is replaced
    // by fixedProgramFolder() at run time.
    ASSERT_EQ(folder.has_value(), c.folder.has_value());
    if (folder) {
        const QString expected = *c.folder == QLatin1String("<fixed>") ? platform::settings::fixedProgramFolder()
                                                                        : *c.folder;
        EXPECT_EQ(*folder, expected);
    }
}

// Only the text before the first comma counts, and a "/" is added when it is missing. For example,
// "/srv/sala," gives "/srv/sala/". Two characters or fewer, as in "/x,", give the fixed folder,
// while "/xy," gives "/xy/".
const FolderCase kFolderCases[] = {
    {"FolderEndingInASeparator", "/srv/sala/,", QStringLiteral("/srv/sala/")},
    {"FolderWithoutTheSeparatorGetsIt", "/srv/sala,", QStringLiteral("/srv/sala/")},
    {"OnlyTheTextBeforeTheFirstComma", "/srv/sala/,DEMO,altro", QStringLiteral("/srv/sala/")},
    {"ACommaAloneGivesTheFixedFolder", ",", QStringLiteral("<fixed>")},
    {"TwoCharactersGiveTheFixedFolder", "/x,", QStringLiteral("<fixed>")},
    {"ThreeCharactersAreAFolder", "/xy,", QStringLiteral("/xy/")},
    {"NoComma", "/srv/sala/", std::nullopt},
    {"Nothing", "", std::nullopt},
};

// The case names become the test name suffixes, so they must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Lines, TidewellCommandLineTest, ::testing::ValuesIn(kFolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& row) { return std::string(row.param.name); });

class TidewellStartupTest : public TidewellTest {};

// A single argument without a comma is refused with one box, a nonzero exit code and no wizard.
TEST_F(TidewellStartupTest, WithoutACommaOneBoxAndTheProgramEnds)
{
    const tidewell::StartOutcome outcome = tidewell::Main(state, {folder});
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_EQ(outcome.wizard, nullptr);
    EXPECT_EQ(boxLines(*boxes), QStringList{QStringLiteral("Tidewell|Chiamata di routine o argomento non validi")});
}

TEST_F(TidewellStartupTest, AMissingSystemDatabaseIsShownAndTheLoginListsFailEach)
{
    // With Licenza.mdb gone, ApriDatabase fails on the system connection and does not attempt the
    // suite one. It shows one exclamation box naming the function and the program folder.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("Licenza.mdb")));
    EXPECT_FALSE(tidewell::ApriDatabase(state));
    EXPECT_EQ(state.sistema, nullptr);
    EXPECT_EQ(state.brixola, nullptr) << "the suite connection is skipped";
    ASSERT_EQ(boxes->shown().size(), 1);
    const platform::ui::Message& box = boxes->shown().first().message;
    EXPECT_EQ(box.title, QStringLiteral("Errore"));
    EXPECT_EQ(box.icon, platform::ui::Icon::Exclamation);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Si è verificato un errore nella funzione: ApriDatabase\r\r"
                                                   "Percorso programma: ")
                                    + folder + QStringLiteral("\r\r")))
        << box.text.toStdString();
    // Failed opening must not create the database or its lock file.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Licenza.mdb"))) << "never created by opening";
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Licenza.mdb.lock")));

    boxes->clear();
    // Building the login loads its two lists. Each list gives two boxes, one from Brixola and one
    // from its Sub carrying error 91, and both combo boxes stay empty.
    tidewell::FrmLogin login(state);
    const QStringList shown = boxLines(*boxes);
    ASSERT_EQ(shown.size(), 4) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Errore|Si è verificato un errore nella funzione: Brixola\r")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Errore|Si è verificato un errore nella Sub: CaricaOperatori\r91 - ")));
    EXPECT_TRUE(shown[2].startsWith(QStringLiteral("Errore|Si è verificato un errore nella funzione: Brixola\r")));
    EXPECT_TRUE(shown[3].startsWith(QStringLiteral("Errore|Si è verificato un errore nella Sub: CaricaAziende\r91 - ")));
    EXPECT_EQ(login.findChild<QComboBox*>(QStringLiteral("txtUserName"))->count(), 0);
    EXPECT_EQ(login.findChild<QComboBox*>(QStringLiteral("CmbAzienda"))->count(), 0);
}

// Here only the suite database is missing, so the system connection opened first remains set.
TEST_F(TidewellStartupTest, AMissingSuiteDatabaseLeavesTheSystemConnectionOpen)
{
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("Parametri/Brixola.mdb")));
    EXPECT_FALSE(tidewell::ApriDatabase(state));
    EXPECT_NE(state.sistema, nullptr);
    EXPECT_EQ(state.brixola, nullptr);
    ASSERT_EQ(boxes->shown().size(), 1);
    EXPECT_TRUE(boxes->shown().first().message.text.contains(QStringLiteral("Percorso programma: ") + folder));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Parametri/Brixola.mdb")));
}

TEST_F(TidewellStartupTest, StartUpGoesOnToTheLoginAfterAConnectionError)
{
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("Licenza.mdb")));
    QDir(folder + QStringLiteral("temp")).removeRecursively();
    bool loginShown = false;
    // The queued action runs inside the login's modal event loop. It records whether the login is
    // the active modal widget and rejects it, so Main can return.
    later([&] {
        auto* login = qobject_cast<tidewell::FrmLogin*>(QApplication::activeModalWidget());
        loginShown = login != nullptr;
        if (login)
            login->reject();
    });
    const tidewell::StartOutcome outcome = tidewell::Main(state, {folder + QLatin1Char(',')});
    EXPECT_TRUE(loginShown);
    EXPECT_EQ(outcome.wizard, nullptr) << "closing the login ends the program";
    EXPECT_EQ(outcome.exitCode, 0);
    // The temp folder was deleted beforehand, so its presence shows that Main creates it even
    // after the connection error.
    EXPECT_TRUE(QDir(folder + QStringLiteral("temp")).exists()) << "the scratch folder is made all the same";
}

} // namespace
