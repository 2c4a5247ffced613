// The scanner control on SANE's test device: a real scanimage run, a real PDF.
#include "platform/process/ProcessRun.h"
#include "platform/scanner/TorScanner.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using platform::scanner::TorScanner;

namespace {

// Each test gets its own settings folder and SANE's "test" device, so scans run scanimage for real
// without a physical scanner.
class TorScannerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Settings go into the test's folder, so the SaveSetting calls below stay inside it.
        platform::settings::setUserSettingsFolder(path(QStringLiteral("settings")));
        device(QStringLiteral("test"));
    }
    static void device(const QString& name)
    {
        platform::settings::SaveSetting(QStringLiteral("Varello"), QStringLiteral("Scanner"), QStringLiteral("Device"),
                                        name);
    }
    // Scans and waits until the scan has ended, one way or the other: every
    // scan ends with its event or with a box.
    void scan(TorScanner& scanner)
    {
        const QSignalSpy done(&scanner, &TorScanner::ScansioneEseguita);
        const qsizetype boxesBefore = messages->shown().size();
        scanner.Scansiona();
        // Scansiona must have started a run at once; otherwise no signal or box would ever come
        // and the wait would only time out.
        ASSERT_TRUE(scanner.scanning());
        // Waits up to 60 seconds for either outcome, counting only boxes shown after this call.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !done.isEmpty() || messages->shown().size() > boxesBefore; }, 60000));
        EXPECT_FALSE(scanner.scanning());
    }
    QStringList leftovers() const
    {
        // Part files are written beside the target in temp, so any found there is a stray.
        return QDir(path(QStringLiteral("temp"))).entryList({QStringLiteral("*.part")}, QDir::Files);
    }

    platform::ui::ScopedScriptedMessages messages;
};

TEST_F(TorScannerTest, ScansTheTestDeviceIntoAPdfAtThePathAndRaisesTheEvent)
{
    TorScanner scanner;
    // The backslash is taken as a separator, so the PDF is expected at temp/Patente.pdf.
    scanner.setPercorsoFile(path(QStringLiteral("temp")) + QStringLiteral("\\Patente"));
    QSignalSpy done(&scanner, &TorScanner::ScansioneEseguita);
    ASSERT_NO_FATAL_FAILURE(scan(scanner));
    EXPECT_EQ(done.size(), 1);
    EXPECT_TRUE(messages->shown().isEmpty()) << messages->shownTexts().join(u'|').toStdString();
    const QString pdf = path(QStringLiteral("temp/Patente.pdf"));
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    // The file tool checks that the content really is a PDF, not just that a file exists.
    EXPECT_TRUE(runTool(QStringLiteral("file"), {pdf}).out.contains("PDF document"));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(TorScannerTest, AFailingScannerShowsOneBoxAndLeavesTheOldFileAndNoStrayOne)
{
    writeFile(QStringLiteral("temp/Patente.pdf"), "the previous scan");
    // A device name SANE does not know, so scanimage fails and the box says no scanner is
    // available.
    device(QStringLiteral("brx-no-such-device"));
    TorScanner scanner;
    scanner.setPercorsoFile(path(QStringLiteral("temp/Patente")));
    QSignalSpy done(&scanner, &TorScanner::ScansioneEseguita);
    ASSERT_NO_FATAL_FAILURE(scan(scanner));
    EXPECT_EQ(done.size(), 0);
    // In Italian: scanimage's own English words go to the log only.
    ASSERT_EQ(messages->shownTexts(), QStringList{QStringLiteral("Scansione non riuscita.\rNessuno scanner disponibile.")});
    QFile old(path(QStringLiteral("temp/Patente.pdf")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The earlier file is untouched, because finish removes the target only after a good scan.
    EXPECT_EQ(old.readAll(), QByteArray("the previous scan"));
    EXPECT_TRUE(leftovers().isEmpty());
}

struct FailureCase {
    const char* name;
    // Nonzero makes failureText return description unchanged, whatever the exit code and standard
    // error say.
    int errorNumber;
    int exitCode;
    const char* errors;      // scanimage's standard error
    const char* description; // what the run said
    QString shown;
};

class ScannerFailureText : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ScannerFailureText, SaysInItalianWhatWentWrong)
{
    const FailureCase& c = GetParam();
    // The outcome is built by hand, so no process is run.
    platform::process::RunOutcome outcome;
    outcome.errorNumber = c.errorNumber;
    outcome.exitCode = c.exitCode;
    outcome.errors = c.errors;
    outcome.description = QString::fromUtf8(c.description);
    EXPECT_EQ(TorScanner::failureText(outcome), c.shown);
}

// Cases cover each branch of failureText: the two device messages, another nonzero exit, exit 0
// with nothing written, and a run that never started.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ScannerFailureText,
    ::testing::Values(
        FailureCase{"NoDevices", 0, 1, "scanimage: no SANE devices found\n", "scanimage: no SANE devices found",
                    QStringLiteral("Nessuno scanner disponibile.")},
        FailureCase{"UnknownDevice", 0, 1, "scanimage: open of device epson:x failed: Invalid argument\n",
                    "scanimage: open of device epson:x failed: Invalid argument",
                    QStringLiteral("Nessuno scanner disponibile.")},
        FailureCase{"ScannerError", 0, 1, "scanimage: sane_start: Document feeder jammed\n",
                    "scanimage: sane_start: Document feeder jammed",
                    QStringLiteral("Lo scanner ha segnalato un errore (il dettaglio è nel registro del programma).")},
        FailureCase{"NothingWritten", 0, 0, "", "", QStringLiteral("Nessun documento acquisito.")},
        FailureCase{"NotStarted", 53, -1, "", "Impossibile avviare il programma \"scanimage\": No such file",
                    QStringLiteral("Impossibile avviare il programma \"scanimage\": No such file")}),
    [](const ::testing::TestParamInfo<FailureCase>& test) { return std::string(test.param.name); });

TEST_F(TorScannerTest, AnyOfTheThreeSwitchesOffDisablesScanning)
{
    // Each pass turns off exactly one switch: off 0 clears ScanButtonEnabled, 1 clears ScanEnabled
    // and 2 clears SaveEnabled.
    for (int off = 0; off < 3; ++off) {
        TorScanner scanner;
        scanner.setPercorsoFile(path(QStringLiteral("temp/Patente")));
        scanner.setScanButtonEnabled(off != 0);
        scanner.setScanEnabled(off != 1);
        scanner.setSaveEnabled(off != 2);
        scanner.Scansiona();
        EXPECT_FALSE(scanner.scanning()) << off;
        auto* button = scanner.findChild<QWidget*>(QStringLiteral("CmdScansiona"));
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->isEnabled()) << off;
    }
    EXPECT_TRUE(messages->shown().isEmpty());
    // Disabled scanning returns before mkpath, so the temp folder is never created.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("temp"))));
}

TEST_F(TorScannerTest, WithoutAPathNothingIsScannedAndOneBoxSaysSo)
{
    TorScanner scanner;
    // With no PercorsoFile, the empty path gives a box before any folder or process is made.
    scanner.Scansiona();
    EXPECT_FALSE(scanner.scanning());
    EXPECT_EQ(messages->shown().size(), 1);
}

TEST_F(TorScannerTest, TheArgumentsCarryTheSettingsAsSeparateArguments)
{
    platform::settings::SaveSetting(QStringLiteral("Varello"), QStringLiteral("Scanner"), QStringLiteral("Resolution"),
                                    QStringLiteral("300"));
    // The output path with a space stays one element, and Resolution 300 replaces the default.
    EXPECT_EQ(TorScanner::scanArguments(QStringLiteral("/x/a b.pdf.part")),
              (QStringList{"--device-name=test", "--format=pdf", "--resolution=300", "--output-file=/x/a b.pdf.part"}));
    device(QString());
    platform::settings::DeleteSetting(QStringLiteral("Varello"), QStringLiteral("Scanner"), QStringLiteral("Resolution"));
    // With the device saved as empty and Resolution deleted, there is no device flag and the
    // resolution falls back to 150.
    EXPECT_EQ(TorScanner::scanArguments(QStringLiteral("o")),
              (QStringList{"--format=pdf", "--resolution=150", "--output-file=o"}));
}

} // namespace
