/*
 * Checks that VerificaContoConcessionario fills a concessionaire's chart-of-accounts entries and
 * that a failure shows exactly one box. Each test builds a FixtureHost in a temporary directory on
 * one engine, lays out the company database, fixes the clock and scripts the message boxes. The
 * first test calls the function twice: the first call adds the missing accounts and leaves an
 * existing one alone, and the second call adds nothing. The second test drops the table first, so
 * the function fails.
 */
#include "modules/concessionaires/VerificaContoConcessionario.h"
#include "platform/clock/Clock.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/FixtureHost.h"
#include "tests/support/TempDirTest.h"

#include <QDate>

#include <gtest/gtest.h>

using fixture::FixtureHost;
using platform::db::Engine;

namespace {

// The fixture runs once per engine. Its members are built in declaration order before SetUp runs,
// so the clock and the scripted messages are in place before the host exists. They are destroyed
// in reverse order, so the host goes first.
class ChartOfAccounts : public TempDirTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        host = std::make_unique<FixtureHost>(path(QStringLiteral("sala")), GetParam());
        host->setUser(QStringLiteral("mrossi"));
        host->layOutCompany(testSourceDir() + QStringLiteral("/installation/databases"), QStringLiteral("company"));
    }

    // "CodiceConto|Descrizione|tipoconto|livelloconto|idoperatore" by account code.
    QStringList accounts() const
    {
        // Rows are ordered by CodiceConto as text, so C7.10 sorts after C7.04 and the list
        // compares in a fixed order.
        auto rows = host->database(FixtureHost::Db::Ditta)
                        .openRecordset(QStringLiteral("select * from anagraficapianoconti order by CodiceConto"));
        QStringList out;
        for (; !rows->eof(); rows->moveNext()) {
            out << QStringList{rows->text(QStringLiteral("CodiceConto")), rows->text(QStringLiteral("Descrizione")),
                               rows->text(QStringLiteral("tipoconto")), rows->text(QStringLiteral("livelloconto")),
                               rows->text(QStringLiteral("idoperatore"))}
                       .join(QLatin1Char('|'));
            // Each account, including any the test added itself, must carry the fixed day as its
            // date. Only the date part is compared, so the 08:05 time does not matter.
            EXPECT_EQ(rows->value(QStringLiteral("iddata")).toDate(), QDate(2024, 9, 2));
        }
        return out;
    }

    // The day the accounts are added on.
    const platform::clock::ScopedNow day{QDateTime(QDate(2024, 9, 2), QTime(8, 5))};
    platform::ui::ScopedScriptedMessages messages;
    std::unique_ptr<FixtureHost> host;
};

TEST_P(ChartOfAccounts, AddsTheSixAccountsThatAreMissing)
{
    // C7.02 already exists with its own description, type 9 and level 9, and no operator. The
    // function must keep it as it is and add only the accounts around it.
    host->exec(FixtureHost::Db::Ditta,
               QStringLiteral("INSERT INTO anagraficapianoconti (CodiceConto, Descrizione, tipoconto, livelloconto) "
                              "VALUES ('C7.02', 'Mio conto', 9, 9)"));
    torconcessionari::VerificaContoConcessionario(*host, QStringLiteral("C7"), QStringLiteral("Nord"));
    // A successful run shows no box at all. On failure, the texts shown are printed to help
    // diagnosis.
    EXPECT_TRUE(messages->shownTexts().isEmpty()) << messages->shownTexts().join(QLatin1Char('\n')).toStdString();
    const QStringList expected = {
        QStringLiteral("C7|CONCESSIONARIO Nord|0|1|mrossi"), QStringLiteral("C7.01|Preu Nord|0|2|mrossi"),
        QStringLiteral("C7.02|Mio conto|9|9|"),              QStringLiteral("C7.03|Rete Nord|0|2|mrossi"),
        QStringLiteral("C7.04|Debiti/Crediti Nord|0|2|mrossi"), QStringLiteral("C7.10|Debiti Crediti VLT Nord|0|2|mrossi")};
    // The pre-existing C7.02 gets the fixed day as its date here, so the date check inside
    // accounts() also holds for it.
    host->exec(FixtureHost::Db::Ditta, QStringLiteral("UPDATE anagraficapianoconti SET iddata=? WHERE CodiceConto='C7.02'"),
               {QDate(2024, 9, 2)});
    EXPECT_EQ(accounts(), expected);

    // A second run finds them all.
    torconcessionari::VerificaContoConcessionario(*host, QStringLiteral("C7"), QStringLiteral("Altro"));
    EXPECT_EQ(accounts(), expected);
}

TEST_P(ChartOfAccounts, AMissingTableIsOneBoxAndNothingElse)
{
    // With the table gone, the function's first query fails.
    host->exec(FixtureHost::Db::Ditta, QStringLiteral("DROP TABLE anagraficapianoconti"));
    torconcessionari::VerificaContoConcessionario(*host, QStringLiteral("C7"), QStringLiteral("Nord"));
    // Exactly one box is allowed: an "Errore" title with the exclamation icon, and no further
    // boxes after it.
    ASSERT_EQ(messages->shown().size(), 1);
    EXPECT_EQ(messages->shown().at(0).message.title, QStringLiteral("Errore"));
    EXPECT_EQ(messages->shown().at(0).message.icon, platform::ui::Icon::Exclamation);
}

// The lambda names each instance, so the Access engine is reported as SQLite and MySql as MariaDB.
INSTANTIATE_TEST_SUITE_P(Engines, ChartOfAccounts, ::testing::Values(Engine::Access, Engine::MySql),
                         [](const auto& test) { return test.param == Engine::Access ? "SQLite" : "MariaDB"; });

} // namespace
