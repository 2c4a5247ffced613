// bin/Fondaria as a process: the command line decides whether it starts at all.
#include "tests/support/TempDirTest.h"

#include <QFile>
#include <QProcess>

namespace {

class FondariaProgramTest : public TempDirTest {
protected:
    // Runs bin/Fondaria; the boxes it showed, as the scripted service logs them.
    QStringList run(const QStringList& arguments, int* exitCode)
    {
        // The scripted UI service writes one line per box to the file named in BRX_UI_LOG. The
        // test reads that file after the process exits.
        const QString log = path(QStringLiteral("ui.log"));
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRX_UI_LOG"), log);
        // The offscreen platform lets the program create its windows without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(testBinDir() + QStringLiteral("/Fondaria"), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        QFile f(log);
        // No log file means no box was shown, and an empty list is returned.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(FondariaProgramTest, AnEmptyCommandLineEndsAtOnce)
{
    int code = -1;
    EXPECT_TRUE(run({}, &code).isEmpty());
    EXPECT_EQ(code, 0);
}

TEST_F(FondariaProgramTest, AMissingFolderIsToldAndEnds)
{
    int code = -1;
    // The one argument joins a folder that was never created with ",Update". The program shows one
    // box and still exits with 0.
    const QStringList shown = run({path(QStringLiteral("nessuna")) + QStringLiteral(",Update")}, &code);
    EXPECT_EQ(shown, QStringList{QStringLiteral("box|Fondaria|La cartella non esiste")});
    EXPECT_EQ(code, 0);
}

} // namespace
