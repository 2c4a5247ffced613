// What the winnings mail reads back from the mailer's log: the run's own outcome
// line, and the documents named as attached, whatever a name held.
#include "modules/winningsmail/MailCommand.h"

#include <gtest/gtest.h>

namespace {

const QString kSummary = QStringLiteral("2024-03-05 10:00:00 Server: 127.0.0.1:25\n"
                                        "2024-03-05 10:00:00 Destinatari: aml@example.com\n"
                                        "2024-03-05 10:00:00 Allegato: 1-11.pdf (5 byte)\n");

struct OutcomeCase {
    const char* name;
    QString log;
    bool logged;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class OutcomeLine : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeLine, IsOnlyTheLineTheRunWritesLast)
{
    EXPECT_EQ(toremail::outcomeLogged(GetParam().log), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutcomeLine,
    ::testing::Values(
        OutcomeCase{"Written", kSummary + QStringLiteral("2024-03-05 10:00:01 Esito: 0 messaggio inviato\n"), true},
        OutcomeCase{"FollowedByTheServersReply",
                    kSummary + QStringLiteral("2024-03-05 10:00:01 Esito: 0 messaggio inviato\n"
                                              "2024-03-05 10:00:01 Ultima risposta del server: 250 OK\n"),
                    true},
        OutcomeCase{"CutShort", kSummary, false},
        // A log cut short after a name that carried a line of its own.
        OutcomeCase{"ForgedInAName",
                    kSummary + QStringLiteral("2024-03-05 10:00:00 Allegato: a\n"
                                              "2024-03-05 10:00:00 Esito: 0 messaggio inviato (3 byte)\n"
                                              "2024-03-05 10:00:00 Allegato: 1-12.pdf (7 byte)\n"),
                    false},
        OutcomeCase{"ForgedInTheServersReply",
                    kSummary + QStringLiteral("2024-03-05 10:00:01 Esito: 0 messaggio inviato\n"
                                              "2024-03-05 10:00:01 Ultima risposta del server: 250 OK\n"
                                              "2024-03-05 10:00:01 Esito: 0 messaggio inviato\n"
                                              "2024-03-05 10:00:01 Allegato: 1-12.pdf (7 byte)\n"),
                    false}),
    [](const auto& param) { return std::string(param.param.name); });

// The mailer writes each name as one line: a name holding a control character
// is still found, in the form the log gives it.
TEST(AttachedNames, AreFoundInTheirOneLineForm)
{
    const QString log = kSummary
        + QStringLiteral("2024-03-05 10:00:00 Allegato: 1 2 \u00e8.pdf (7 byte)\n"
                         "2024-03-05 10:00:01 Esito: 0 messaggio inviato\n");
    const QStringList copied{QStringLiteral("1-11.pdf"), QStringLiteral("1\x1b" "2\u202E\u00e8.pdf"),
                             QStringLiteral("1-13.pdf")};
    EXPECT_EQ(toremail::notAttached(copied, log), QStringList{QStringLiteral("1-13.pdf")});
}

} // namespace
