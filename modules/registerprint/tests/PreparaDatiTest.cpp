// The print work database: the template copied into the private "Brixola"
// folder and filled with every customer, the winnings of the period (both end
// days whole) and the title row, from a company on SQLite and on MariaDB.
#include "RegisterFixture.h"

#include "modules/registerprint/FrmStampaCassa.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using platform::db::Engine;

namespace platform::db {
// Prints the engine as the suite names it: Access as SQLite and anything else as MariaDB.
void PrintTo(Engine e, std::ostream* os) { *os << (e == Engine::Access ? "SQLite" : "MariaDB"); }
} // namespace platform::db

namespace {

class PreparaDatiTest : public RegisterTest, public ::testing::WithParamInterface<Engine> {
protected:
    // The whole fixture, including the company database, is built on the engine under test.
    void SetUp() override { setUpOn(GetParam()); }

    QStringList tickets() const
    {
        // Sorted by id, so the rows come in the order the fixture inserted the winnings.
        return workRows(QStringLiteral("SELECT IdTiket, Inviato, DataOperazione, Vincita FROM ClientiTeste ORDER BY id"));
    }
};

TEST_P(PreparaDatiTest, FebruaryHoldsEveryCustomerAndTheWinningsOfBothEndDays)
{
    auto& w = window(QDate(2024, 2, 1), QDate(2024, 2, 29));
    // CaricaDati must return 1 for a preparation that succeeds; any boxes it showed are printed
    // when it does not.
    ASSERT_EQ(w.CaricaDati(), 1) << boxes().join(u'\n').toStdString();

    // Customers without a winning in the period are copied too; workRows shows a missing value as
    // null.
    EXPECT_EQ(workRows(QStringLiteral("SELECT CodCliente, Cognome, NumeroDocumento, DataNascita FROM Clienti ORDER BY CodCliente")),
              (QStringList{"1-1|Rossi|CA00000AA|1970-01-01 00:00", "1-2|Bianchi|MI0000000A|null",
                           "1-3|D'Angelo|null|null"}));
    // a Null yes/no arrives as 0; amounts stay exact
    EXPECT_EQ(tickets(), (QStringList{"T-FEB-01|true|2024-02-01 00:00|1002.2500", "T-FEB-15|false|2024-02-15 10:00|1003.2500",
                                      "T-FEB-29|false|2024-02-29 00:00|1004.2500",
                                      "T-FEB-29-1430|false|2024-02-29 14:30|1005.2500"}));
    EXPECT_EQ(workRows(QStringLiteral("SELECT Parametri FROM Parametri")),
              QStringList{QStringLiteral("Registro Dal 01/02/2024 al 29/02/2024")});
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    // After preparing, the progress bar is back at 0 with a maximum of 100.
    EXPECT_EQ(w.Bar1->value(), 0);
    EXPECT_EQ(w.Bar1->maximum(), 100);
}

TEST_P(PreparaDatiTest, ASecondPreparationSeesOnlyTheRowsOfItsOwnPeriod)
{
    auto& w = window(QDate(2024, 2, 1), QDate(2024, 2, 29));
    ASSERT_EQ(w.CaricaDati(), 1);
    // Moving the period and preparing again must replace the earlier rows, not add to them.
    w.txtDallaData->setDate(QDate(2024, 3, 1));
    w.txtAllaData->setDate(QDate(2024, 3, 1));
    ASSERT_EQ(w.CaricaDati(), 1) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(tickets(), QStringList{QStringLiteral("T-MAR-01|false|2024-03-01 00:00|1006.2500")});
    // Still 3 customers, not 6, which shows the tables are emptied before each copy.
    EXPECT_EQ(workRows(QStringLiteral("SELECT count(*) FROM Clienti")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(workRows(QStringLiteral("SELECT Parametri FROM Parametri")),
              QStringList{QStringLiteral("Registro Dal 01/03/2024 al 01/03/2024")});
}

TEST_P(PreparaDatiTest, AFirstDayAfterTheLastGivesAnEmptyRegisterWithTheCustomers)
{
    // A reversed period yields no winnings, and the title keeps the days in the order they were
    // entered.
    auto& w = window(QDate(2024, 2, 29), QDate(2024, 2, 1));
    ASSERT_EQ(w.CaricaDati(), 1);
    EXPECT_TRUE(tickets().isEmpty());
    EXPECT_EQ(workRows(QStringLiteral("SELECT count(*) FROM Clienti")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(workRows(QStringLiteral("SELECT Parametri FROM Parametri")),
              QStringList{QStringLiteral("Registro Dal 29/02/2024 al 01/02/2024")});
    EXPECT_TRUE(boxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Registro, PreparaDatiTest, ::testing::Values(Engine::Access, Engine::MySql),
                         [](const auto& param) {
                             // Test names use the same labels as PrintTo.
                             return std::string(param.param == Engine::Access ? "SQLite" : "MariaDB");
                         });

} // namespace

namespace {

// The company's MariaDB session lost between two actions (the server restarted,
// or the session killed): the database layer connects again before the print's
// first statement, so the print goes ahead and the window stays usable.
class LostServerTest : public RegisterTest {
protected:
    void SetUp() override { setUpOn(Engine::MySql); }
};

TEST_F(LostServerTest, ThePrintAfterALostSessionConnectsAgainAndShowsThePreview)
{
    auto& w = window();
    // Reads the window's MariaDB session id, then kills that session from a second, separate
    // connection.
    const QVariant session = host->database(fixture::FixtureHost::Db::Ditta).scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    auto admin = platform::db::Connection::open(host->companyConnectionString());
    admin->execute(QStringLiteral("KILL ?"), {session});
    bool previewShown = false;
    QTimer look;
    // The flag must already be set when CmdStampa_Click returns, so the timer has to fire while
    // that call is running. Once the preview is visible, the timer stops itself and closes the
    // preview.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!w.anteprima() || !w.anteprima()->isVisible())
            return;
        look.stop();
        previewShown = true;
        w.anteprima()->close();
    });
    look.start(10);
    w.CmdStampa_Click();
    EXPECT_TRUE(previewShown);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    // After the print, both buttons are still enabled.
    EXPECT_TRUE(w.CmdStampa->isEnabled());
    EXPECT_TRUE(w.CmdPdf->isEnabled());
}

} // namespace
