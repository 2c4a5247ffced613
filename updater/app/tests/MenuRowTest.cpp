// The installation's menu row of the updater, run by the main program's launcher
// with the real host object.
#include "platform/host/impl/Applicazione.h"
#include "platform/db/Recordset.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/launcher/EseguiComando.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StubRuns.h"
#include "updater/app/tests/TidewellFixture.h"

// The fixture supplies the installation copy in folder, the message boxes and path(); this suite
// adds nothing of its own.
class TidewellMenuRowTest : public TidewellTest {};

TEST_F(TidewellMenuRowTest, TheUpdaterRowStartsItWithTheProgramFolderAndClosesTheMainProgram)
{
    {
        // The inner block checks the copied menu data first: exactly one extensions row must carry
        // the code, with esecuzione 6. The recordset ends with the block, before the host object
        // connects.
        const auto row = hosttest::openAccess(testInstallationDir() + QStringLiteral("/Parametri/Menu.mdb"))
                             ->openRecordset(QStringLiteral("select * from estensioni where codice=?"),
                                             {QStringLiteral("Tidewell")});
        ASSERT_EQ(row->recordCount(), 1);
        EXPECT_EQ(row->value(QStringLiteral("esecuzione")).toInt(), 6);
    }

    // The stub program stands in for bin/Tidewell and records each run's arguments in the file
    // named by BRX_STUB_ARGS_FILE. ScopedEnv sets that variable only for this test.
    hosttest::copyFile(QStringLiteral(BRX_STUB_PROGRAM), folder + QStringLiteral("bin/Tidewell"));
    const QString argsFile = path(QStringLiteral("args.txt"));
    ScopedEnv stubArgs("BRX_STUB_ARGS_FILE", argsFile);

    brixoapplicazione::Applicazione host;
    host.setPercorso(folder);
    host.Connetti();
    int closeRequests = 0;
    platform::launcher::LauncherContext context;
    context.host = &host;
    context.percorso = folder;
    context.chiudiProgramma = [&] { ++closeRequests; };
    platform::launcher::EseguiComando(context, QStringLiteral("Tidewell"));

    // Exactly one run must arrive within 20000 ms, and its only argument is the program folder
    // with a trailing comma. That is the form the updater's start-up splits at the first comma.
    EXPECT_EQ(waitForStubRuns(argsFile, 1, 20000), QList<QStringList>{QStringList{folder + QLatin1Char(',')}});
    EXPECT_EQ(closeRequests, 1);
    // On failure the message prints every box that was shown.
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
}
