// The winnings mail list: which winnings it shows, in which order, and how.
#include "MailFixture.h"

#include "modules/winningsmail/FrmVincite.h"
#include "platform/db/BatchInsert.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>

using platform::db::Engine;
using Col = toremail::FrmVincite::Column;

namespace {

// Each test runs once per company engine. The instantiation at the end names the Access run SQLite
// and the MySql run MariaDB.
class FrmVinciteTest : public MailTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override { setUpOn(GetParam()); }

    // Reads one column top to bottom, so a test can compare the whole order shown or pick a row by
    // index.
    QStringList column(int col) const
    {
        QStringList out;
        for (int i = 0; i < form->ListaTiket->topLevelItemCount(); ++i)
            out << form->ListaTiket->topLevelItem(i)->text(col);
        return out;
    }
};

TEST_P(FrmVinciteTest, ShowsTheNewest501WinningsOf1000OrMore)
{
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0));
    QList<QVariantList> rows;
    // Winning i is dated i hours after the start, so a higher id is newer. Every one holds 1000.01
    // except id 300, which holds exactly 1000.
    for (int i = 1; i <= 600; ++i)
        rows << QVariantList{i, QStringLiteral("1-1"), QStringLiteral("T%1").arg(i), start.addSecs(3600LL * i),
                             i == 300 ? QStringLiteral("1000") : QStringLiteral("1000.01"), false};
    // the newest of all, below the threshold by a cent
    rows << QVariantList{601, QStringLiteral("1-1"), QStringLiteral("T601"), start.addSecs(3600LL * 700),
                         QStringLiteral("999.99"), false};
    // The rows go straight into ClientiTeste with only these six columns, so no customer row
    // exists for them.
    platform::db::insertRows(host->database(fixture::FixtureHost::Db::Ditta), QStringLiteral("ClientiTeste"),
                             {QStringLiteral("id"), QStringLiteral("CodCliente"), QStringLiteral("IdTiket"),
                              QStringLiteral("DataOperazione"), QStringLiteral("Vincita"), QStringLiteral("Inviato")},
                             rows);
    window();
    const QStringList tickets = column(Col::Ticket);
    // T601 is the newest but falls below 1000, leaving 600 rows that qualify. The newest 501 run
    // from T600 down to T100, since 600 − 501 + 1 = 100.
    ASSERT_EQ(tickets.size(), 501);
    EXPECT_EQ(tickets.first(), u"T600");
    EXPECT_EQ(tickets.last(), u"T100");
    EXPECT_FALSE(tickets.contains(QStringLiteral("T601")));
    EXPECT_TRUE(tickets.contains(QStringLiteral("T300"))) << "exactly 1000 is listed";
    // Row k of the list holds T(600−k), so index 300 is T300, the one at exactly 1000.
    EXPECT_EQ(column(Col::Winning).at(300), u"1000");
    // T600 holds 1000.01, and the list shows it with a comma as the decimal separator.
    EXPECT_EQ(column(Col::Winning).first(), u"1000,01");
}

TEST_P(FrmVinciteTest, ShowsPlainTextsAndTicksWhatWasNotSent)
{
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"), QStringLiteral("Mario"));
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("T-SENT"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
               QStringLiteral("1500.5000"), true);
    addWinning(2, QStringLiteral("1-1"), QStringLiteral("T-NEW"), QDateTime(QDate(2024, 3, 6), QTime(14, 30)),
               QStringLiteral("2000"), false);
    addWinning(3, QStringLiteral("1-9"), QStringLiteral("T-NULL"), QDateTime(QDate(2024, 3, 4), QTime(0, 0)),
               QStringLiteral("1200"), QVariant());
    // With no Detrazione stored, the Levy column must show "0" (checked below).
    host->exec(fixture::FixtureHost::Db::Ditta, QStringLiteral("UPDATE ClientiTeste SET Detrazione=Null WHERE id=2"));

    window();
    EXPECT_EQ(form->windowTitle(), u"..:: Gestione Vincite ::..   Ver 1.0.0");
    // Null Inviato is neither sent nor unsent: listed only with ChkGiaInviati
    EXPECT_EQ(column(Col::Ticket), QStringList{QStringLiteral("T-NEW")});
    QTreeWidgetItem* nuova = form->ListaTiket->topLevelItem(0);
    // A time other than midnight is shown after the date. A midnight value shows the date alone,
    // as in the sent row below; both end in a space.
    EXPECT_EQ(nuova->text(Col::Date), u"06/03/2024 14:30:00 ");
    // The beneficiary is the surname then the name. Customer 1-9 has no Clienti row, so its
    // beneficiary is a single space.
    EXPECT_EQ(nuova->text(Col::Beneficiary), u"Rossi Mario");
    EXPECT_EQ(nuova->text(Col::Winning), u"2000");
    EXPECT_EQ(nuova->text(Col::Levy), u"0");
    EXPECT_EQ(nuova->text(Col::Id), u"2");
    // The Date column's box is ticked for rows not yet sent, including the one with null Inviato,
    // and left clear for the sent row.
    EXPECT_EQ(nuova->checkState(Col::Date), Qt::Checked);

    form->ChkGiaInviati->click();
    // Listed newest first: March 6, 5, 4.
    EXPECT_EQ(column(Col::Ticket), (QStringList{QStringLiteral("T-NEW"), QStringLiteral("T-SENT"), QStringLiteral("T-NULL")}));
    QTreeWidgetItem* sent = form->ListaTiket->topLevelItem(1);
    EXPECT_EQ(sent->text(Col::Date), u"05/03/2024 ");
    // 1500.5000 loses its trailing zeros and takes a comma.
    EXPECT_EQ(sent->text(Col::Winning), u"1500,5");
    // Mailed shows "Si" for true and is empty for null.
    EXPECT_EQ(sent->text(Col::Mailed), u"Si");
    EXPECT_EQ(sent->checkState(Col::Date), Qt::Unchecked);
    QTreeWidgetItem* nulla = form->ListaTiket->topLevelItem(2);
    EXPECT_EQ(nulla->text(Col::Beneficiary), u" ");
    EXPECT_EQ(nulla->text(Col::Mailed), u"");
    EXPECT_EQ(nulla->checkState(Col::Date), Qt::Checked);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_P(FrmVinciteTest, RecipientsComeFromTheHostAndNoneStopsTheSend)
{
    // Recipients are kept in the host's "Email" settings under "A" and "cc", and the window fills
    // its fields from them when opened.
    host->salvasettaggio(QStringLiteral("Email"), QStringLiteral("A"), QStringLiteral("aml@example.com"));
    host->salvasettaggio(QStringLiteral("Email"), QStringLiteral("cc"), QStringLiteral("copia@example.com"));
    window();
    EXPECT_EQ(form->txtA->text(), u"aml@example.com");
    EXPECT_EQ(form->txtCC->text(), u"copia@example.com");

    form->txtA->clear();
    // With the A field empty, the send stops at a box. The saved "A" setting is left as it was, so
    // the empty field is never stored.
    form->CmdInvia_Click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Mancano Dati|Inserire un destinatario")});
    EXPECT_EQ(host->leggisettaggio(QStringLiteral("Email"), QStringLiteral("A")), u"aml@example.com");
}

INSTANTIATE_TEST_SUITE_P(Engines, FrmVinciteTest, ::testing::Values(Engine::Access, Engine::MySql),
                         [](const auto& test) { return test.param == Engine::MySql ? "MariaDB" : "SQLite"; });

} // namespace
