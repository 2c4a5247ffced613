// The built program, run as a process.
#include "tests/support/TempDirTest.h"

#include <QFile>
#include <QProcess>

// Runs the built program in its own process, offscreen, with its settings under a scratch folder,
// an empty answer script and a log of the boxes, and passes the installation folder as its one
// argument. The program must then end by itself with a non-zero code, reach no login window and
// log exactly one box.
TEST(TidewellProcessTest, WithoutACommaOneBoxNoLoginAndANonZeroExit)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString log = scratch.filePath(QStringLiteral("boxes.log"));
    const QString answers = scratch.filePath(QStringLiteral("answers.txt"));
    QFile(answers).open(QIODevice::WriteOnly);

    QProcess tidewell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("settings")));
    env.insert(QStringLiteral("BRX_UI_SCRIPT"), answers);
    env.insert(QStringLiteral("BRX_UI_LOG"), log);
    // This category's info messages reach the merged output, which is where the check for "login
    // window" looks.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("brixola.tidewell.info=true"));
    tidewell.setProcessEnvironment(env);
    tidewell.setProcessChannelMode(QProcess::MergedChannels);
    tidewell.start(testBinDir() + QStringLiteral("/Tidewell"), {testInstallationDir()});
    ASSERT_TRUE(tidewell.waitForStarted(10000));
    // A login window would keep the program running.
    ASSERT_TRUE(tidewell.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(tidewell.readAll());
    EXPECT_EQ(tidewell.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(tidewell.exitCode(), 0);
    EXPECT_FALSE(output.contains(QLatin1String("login window"))) << output.toStdString();

    QFile shown(log);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    // Each box is logged as one "box|title|text" line.
    EXPECT_EQ(QString::fromUtf8(shown.readAll()), QStringLiteral("box|Tidewell|Chiamata di routine o argomento non validi\n"));
}
