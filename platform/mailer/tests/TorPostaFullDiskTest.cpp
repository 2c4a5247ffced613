// The -log file on a disk that is full, or fills once the summary is written: the
// caller confirms from the log what went, so a mail is sent only once its summary
// is there, and a log that cannot take a line is said on standard error.
#include "MailerFixture.h"

#include "tests/support/SmallFilesystem.h"

#include <QFile>

using namespace mailertest;

namespace {

constexpr qint64 kPage = 4096; // what tmpfs gives a file at a time

struct FullCase {
    const char* name;
    bool roomForTheSummary; // the last page of the log holds the summary, not the outcome
    int exitCode;
    int mailsSent;
    const char* said;       // on standard error
};

void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class TorPostaFullDisk : public MailerTest, public ::testing::WithParamInterface<FullCase> {
protected:
    QStringList mailTo(const QString& subject, const QString& log) const
    {
        return {QStringLiteral("-server"), sharedServer(), QStringLiteral("-f"), QStringLiteral("Sala <sala@example.it>"),
                QStringLiteral("-to"), QStringLiteral("a@example.it"), QStringLiteral("-s"), subject,
                QStringLiteral("-log"), log};
    }
};

TEST_P(TorPostaFullDisk, SendsOnlyWithTheSummaryLoggedAndSaysWhatTheLogLost)
{
    const FullCase& c = GetParam();
    // The summary's size, from a run with room.
    ASSERT_EQ(runMailer(mailTo(uniqueSubject(), logFile())).exitCode, 0);
    QFile written(logFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const qint64 summary = written.readAll().indexOf(" Esito: ") - 19; // the outcome line's time stamp
    ASSERT_GT(summary, 0);

    SmallFilesystem disk(512 * 1024);
    ASSERT_TRUE(disk.isMounted());
    const QString log = disk.path(QStringLiteral("log.txt"));
    if (c.roomForTheSummary) {
        QFile earlier(log);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        ASSERT_EQ(earlier.write(QByteArray(kPage - summary, 'x')), kPage - summary);
    }
    disk.fill(0);

    const QString subject = uniqueSubject();
    const MailerRun run = runMailer(mailTo(subject, log));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError.toStdString();
    EXPECT_EQ(messagesWith(sharedMailFolder(), subject).size(), c.mailsSent);
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("TorPosta: impossibile scrivere il log %1: No space left on "
                                                          "device%2")
                                               .arg(log, QString::fromUtf8(c.said))))
        << run.standardError.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Mailer, TorPostaFullDisk,
    ::testing::Values(FullCase{"FullFromTheStart", false, 8, 0, "\n"},
                      FullCase{"FullAfterTheSummary", true, 0, 1, " (il messaggio è stato inviato)\n"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
