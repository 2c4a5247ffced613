// The stub program records what the tests look at: arguments always, standard
// input when asked to.
#include "platform/process/Process.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StubRuns.h"
#include "tests/support/TempDirTest.h"

namespace {

// Runs the real stub program as a child process, with its record file inside the test's temporary
// folder.
class StubProgramTest : public TempDirTest {
protected:
    QList<StubRun> runStub(const QStringList& arguments, const QByteArray& input)
    {
        // The variable lives for this scope only, long enough for the child to inherit it.
        const ScopedEnv argsFile("BRX_STUB_ARGS_FILE", path(QStringLiteral("args.txt")));
        // Expects exit 0, which the stub returns when BRX_STUB_EXIT_CODE is unset.
        EXPECT_EQ(platform::process::runAndWait(QStringLiteral(BRX_STUB_PROGRAM), arguments, 30000, {}, input), 0);
        return waitForStubRunRecords(path(QStringLiteral("args.txt")), 1, 5000);
    }
};

TEST_F(StubProgramTest, RecordsStandardInputWhenAsked)
{
    const ScopedEnv record("BRX_STUB_RECORD_INPUT", "1");
    const QList<StubRun> runs = runStub({QStringLiteral("-pw"), QStringLiteral("-")}, "pàssword\nsecond line");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].arguments, QStringList({QStringLiteral("-pw"), QStringLiteral("-")}));
    EXPECT_TRUE(runs[0].inputRecorded);
    EXPECT_EQ(runs[0].input, QStringLiteral("pàssword\nsecond line"));
}

TEST_F(StubProgramTest, LeavesStandardInputAloneOtherwise)
{
    const QList<StubRun> runs = runStub({QStringLiteral("a b"), QString()}, "ignored");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].arguments, QStringList({QStringLiteral("a b"), QString()}));
    EXPECT_FALSE(runs[0].inputRecorded);
    // A zero timeout works because the record is already written; the plain reader must yield the
    // same arguments, including the empty one.
    EXPECT_EQ(waitForStubRuns(path(QStringLiteral("args.txt")), 1, 0), QList<QStringList>{runs[0].arguments});
}

} // namespace
