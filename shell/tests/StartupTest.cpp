// The start-up's pieces in this process: the error handling with its repair of
// the host library's registration, the pending installer, the opener on the
// system connection.
#include "platform/errors/Error.h"
#include "platform/host/tests/InstallationCopy.h"
#include "shell/src/MainVarello.h"
#include "shell/src/ModuloFunzioni.h"
#include "shell/tests/ShellFixture.h"

#include <QDir>
#include <QFile>

using namespace varello;
using platform::Error;
using platform::ui::Button;
using platform::ui::Icon;
using Outcome = StartupErrorHandler::Outcome;

// Tests three start-up pieces called directly in this process: StartupErrorHandler,
// startPendingInstaller and TorOpenRecordset. The programs they start are markers that write their
// arguments, one per line, into a ".started" file in bin. regsvr32Arguments waits for that file,
// reads it and deletes it, so each later repair is checked on its own. The handler keeps a
// separate mark for each repairable kind: the first class-not-registered error and the first
// driver error each trigger one silent repair and return GoOn, and later ones ask whether to go
// on. Any other error ends the start-up after one box.
class StartupTest : public ShellTest {
protected:
    // Returns "(not started)" when no mark appears in time, so the comparison fails with a
    // readable value.
    QString regsvr32Arguments()
    {
        const QString marker = bin + QStringLiteral("regsvr32.started");
        if (!waitForFile(marker))
            return QStringLiteral("(not started)");
        const QString text = readFile(marker);
        QFile::remove(marker);
        return text;
    }

    // Opens the test installation's system database as the connection the code under test reads.
    platform::db::ConnectionPtr hosttestOpen() { return hosttest::openAccess(folder + QStringLiteral("Licenza.mdb")); }

    ProgramState state;
};

TEST_F(StartupTest, AClassNotRegisteredRegistersTheHostLibraryOnceThenAsks)
{
    installMarker(QStringLiteral("regsvr32"));
    state.percorso = folder;
    StartupErrorHandler handler(state);
    const Error notRegistered(Error::CannotCreateObject, QStringLiteral("non registrato"));

    // The first class error re-registers the host library silently, passing "/s" and the library
    // path.
    EXPECT_EQ(handler.handle(notRegistered), Outcome::GoOn);
    EXPECT_EQ(regsvr32Arguments(), QStringLiteral("/s\n") + bin + QStringLiteral("BrixoApplicazione.so\n"));
    EXPECT_TRUE(boxes->shown().isEmpty());

    // Answers are queued for the next two questions: Yes goes on and No ends.
    boxes->answerBox(Button::Yes);
    boxes->answerBox(Button::No);
    EXPECT_EQ(handler.handle(notRegistered), Outcome::GoOn);
    EXPECT_EQ(handler.handle(notRegistered), Outcome::End);
    ASSERT_EQ(boxes->shown().size(), 2);
    const auto& question = boxes->shown().at(0).message;
    EXPECT_EQ(question.text, QStringLiteral("Errore registrando la libreria. Proseguo?"));
    EXPECT_EQ(question.buttons, Button::Yes | Button::No);
    EXPECT_EQ(question.icon, Icon::Question);
    EXPECT_EQ(question.title, QStringLiteral("Varello"));
    // Later class errors only ask; the marker is not run a second time.
    EXPECT_FALSE(QFile::exists(bin + QStringLiteral("regsvr32.started")));
}

TEST_F(StartupTest, ADriverErrorUnregistersTheHostLibraryOnceThenAsks)
{
    installMarker(QStringLiteral("regsvr32"));
    state.percorso = folder;
    StartupErrorHandler handler(state);
    const Error driver(Error::DriverError, QStringLiteral("file non trovato"));

    EXPECT_EQ(handler.handle(driver), Outcome::GoOn);
    // A driver error unregisters, putting "/u" before "/s".
    EXPECT_EQ(regsvr32Arguments(), QStringLiteral("/u\n/s\n") + bin + QStringLiteral("BrixoApplicazione.so\n"));

    boxes->answerBox(Button::No);
    EXPECT_EQ(handler.handle(driver), Outcome::End);
    ASSERT_EQ(boxes->shownTexts(),
              QStringList{QStringLiteral("Errore di automazione su libreria BrixoRicerche.dll. Proseguo?")});
    EXPECT_EQ(boxes->shown().at(0).message.icon, Icon::Question);
    // The registration mark is its own: a class error still repairs once.
    EXPECT_EQ(handler.handle(Error(Error::CannotCreateObject, {})), Outcome::GoOn);
    EXPECT_EQ(regsvr32Arguments(), QStringLiteral("/s\n") + bin + QStringLiteral("BrixoApplicazione.so\n"));
}

TEST_F(StartupTest, AnyOtherErrorEndsTheStartUpAfterItsBox)
{
    state.percorso = folder;
    StartupErrorHandler handler(state);
    // Error 91 is neither repairable kind, so the start-up ends after one OK box that shows the
    // number and the text.
    EXPECT_EQ(handler.handle(Error(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"))),
              Outcome::End);
    ASSERT_EQ(boxes->shown().size(), 1);
    const auto& box = boxes->shown().at(0).message;
    EXPECT_EQ(box.text, QStringLiteral("91 Variabile oggetto o variabile del blocco With non impostata"));
    EXPECT_EQ(box.buttons, Button::Ok);
    EXPECT_EQ(box.icon, Icon::None);
}

// Each parameter spells the archive's name in a different letter case, and the installer must
// start for all of them.
class PendingInstallerTest : public StartupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PendingInstallerTest, StartsTheInstallerWithTheProgramFolderWhateverTheCase)
{
    installMarker(QStringLiteral("utility"));
    writeFile(QStringLiteral("inst/") + QLatin1String(GetParam()), "zip");
    EXPECT_TRUE(startPendingInstaller(folder));
    ASSERT_TRUE(waitForFile(bin + QStringLiteral("utility.started")));
    // The installer gets the program folder as its only argument.
    EXPECT_EQ(readFile(bin + QStringLiteral("utility.started")), folder + QLatin1Char('\n'));
}

INSTANTIATE_TEST_SUITE_P(Spellings, PendingInstallerTest,
                         ::testing::Values("temp/Tidewell.exe.zip", "temp/TIDEWELL.EXE.ZIP", "temp/tidewell.Exe.Zip"));

// Only a file with exactly the archive's name, in any case, counts. A ".part" file, another
// archive and a folder whose name merely starts like the archive's start nothing.
TEST_F(StartupTest, WithoutTheArchiveNoInstallerStarts)
{
    installMarker(QStringLiteral("utility"));
    writeFile(QStringLiteral("inst/temp/Tidewell.exe.zip.part"), "zip");
    writeFile(QStringLiteral("inst/temp/Altro.exe.zip"), "zip");
    QDir().mkpath(folder + QStringLiteral("temp/Tidewell.exe.zip.d"));
    EXPECT_FALSE(startPendingInstaller(folder));
    EXPECT_FALSE(QFile::exists(bin + QStringLiteral("utility.started")));
}

// Without the utility marker there is no installer to start: the call returns false and shows no
// box.
TEST_F(StartupTest, AMissingInstallerIsPassedOver)
{
    writeFile(QStringLiteral("inst/temp/Tidewell.exe.zip"), "zip");
    EXPECT_FALSE(startPendingInstaller(folder));
    EXPECT_TRUE(boxes->shown().isEmpty());
}

TEST_F(StartupTest, TorOpenRecordsetReadsTheSystemDatabase)
{
    state.sistema = hosttestOpen();
    // The ? is bound from the list, and a query that matches no rows still returns an open
    // recordset.
    auto rows = TorOpenRecordset(state, QStringLiteral("select * from Connessioni where attiva <> ?"), {0});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->recordCount(), 0);
    EXPECT_TRUE(boxes->shown().isEmpty());
}

TEST_F(StartupTest, TorOpenRecordsetShowsItsBoxAndGivesNothingOnFailure)
{
    // Without a system connection the box text carries 3704, and a missing table fails as well.
    // Each failure shows one box, with \r between its heading and the detail, and returns a null
    // recordset.
    EXPECT_FALSE(TorOpenRecordset(state, QStringLiteral("select * from Connessioni")));
    state.sistema = hosttestOpen();
    EXPECT_FALSE(TorOpenRecordset(state, QStringLiteral("select * from NonEsiste")));
    const QStringList texts = boxes->shownTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(0).startsWith(QStringLiteral("Si è verificato un errore nella funzione: TorOpenRecordset\r3704 - ")))
        << texts.at(0).toStdString();
    EXPECT_TRUE(texts.at(1).startsWith(QStringLiteral("Si è verificato un errore nella funzione: TorOpenRecordset\r")));
    EXPECT_EQ(boxes->shown().at(0).message.title, QStringLiteral("Varello"));
}
