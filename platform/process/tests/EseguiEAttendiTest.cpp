/*
 * Tests EseguiEAttendi against the test child program. A blank program name starts nothing and
 * gives 0. The call returns only once the child has ended, and gives its exit code. Standard input
 * reaches the child, and a program that cannot start throws FileNotFound.
 */
#include "platform/errors/Error.h"
#include "platform/process/EseguiEAttendi.h"
#include "tests/support/TempDirTest.h"

#include <QFile>

using platform::process::EseguiEAttendi;

namespace {

const QString kChild = QStringLiteral(BRX_PROCESS_CHILD);

class EseguiEAttendiTest : public TempDirTest {};

TEST_F(EseguiEAttendiTest, ABlankProgramStartsNothing)
{
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t ")})
        EXPECT_EQ(EseguiEAttendi(blank, {path(QStringLiteral("x"))}), 0);
}

TEST_F(EseguiEAttendiTest, ReturnsOnlyOnceTheChildHasEndedWithItsExitCode)
{
    const QString done = path(QStringLiteral("done.txt"));
    // The child sleeps 1000 ms, then writes done and exits with 7, so finding the file proves that
    // the call waited.
    const int code = EseguiEAttendi(kChild, {QStringLiteral("late"), done, QStringLiteral("1000"), QStringLiteral("7")});
    EXPECT_TRUE(QFile::exists(done)) << "returned before the child wrote its file";
    EXPECT_EQ(code, 7);
}

TEST_F(EseguiEAttendiTest, StandardInputReachesTheChild)
{
    const QString out = path(QStringLiteral("in.txt"));
    EXPECT_EQ(EseguiEAttendi(kChild, {QStringLiteral("stdin"), out}, "password\n"), 0);
    QFile in(out);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("password\n"));
}

TEST_F(EseguiEAttendiTest, AProgramThatCannotStartIsAnError)
{
    try {
        EseguiEAttendi(path(QStringLiteral("Schemora")), {path() + QStringLiteral(",DEMO")});
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), platform::Error::FileNotFound);
    }
}

} // namespace
