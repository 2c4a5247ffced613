// The sessions and access-log commands of the console window, and the messages
// they leave for the users' sessions.
#include "console/tests/WindowFixture.h"
#include "platform/host/impl/Applicazione.h"

#include <QCheckBox>
#include <QTreeWidget>

namespace {

using platform::ui::Button;

// Reads each chat row of a company, in id order, as recipient|message|sender|read state, so a test
// can compare whole rows at once. A row whose Data column holds no valid date gets "|senza data"
// appended.
QStringList chatRows(platform::db::Connection& company)
{
    QStringList texts;
    const auto chat = company.openRecordset(QStringLiteral("select * from chat order by id"));
    for (chat->moveFirst(); !chat->eof(); chat->moveNext())
        texts << chat->text(QStringLiteral("Destinatario")) + QLatin1Char('|') + chat->text(QStringLiteral("messaggio"))
                     + QLatin1Char('|') + chat->text(QStringLiteral("Mittente")) + QLatin1Char('|')
                     + (chat->value(QStringLiteral("letto")).toBool() ? QStringLiteral("letto") : QStringLiteral("da leggere"))
                     + (chat->value(QStringLiteral("Data")).toDateTime().isValid() ? QString() : QStringLiteral("|senza data"));
    return texts;
}

class CommandsTest : public ConsoleWindowTest {
protected:
    // Counts Connessioni rows that match a raw SQL condition. The default 1=1 counts every
    // session, closed ones too.
    int sessionCount(const QString& condition = QStringLiteral("1=1"))
    {
        return sistema()->scalar(QStringLiteral("select count(*) from Connessioni where ") + condition).toInt();
    }
};

TEST_F(CommandsTest, TwoSelectedSessionsAreMarkedClosedThenDeletedWhenClosedOnesAreShown)
{
    const qlonglong first = addSession(QStringLiteral("CASSA1"), QStringLiteral("ANNA"), QStringLiteral("DEMO"));
    addSession(QStringLiteral("CASSA2"), QStringLiteral("BRUNO"), QStringLiteral("DEMO"));
    const qlonglong third = addSession(QStringLiteral("CASSA3"), QStringLiteral("CARLA"), QStringLiteral("DEMO"));
    ASSERT_TRUE(openConsole());
    // The first and third sessions are selected, leaving CASSA2 unselected.
    select({0, 2});

    boxes->answerBox(Button::Yes);
    window->CmdChiudiSessione_Click();
    // Two selected sessions still get a single question, and its default button is No.
    ASSERT_GE(boxes->shown().size(), 1);
    EXPECT_EQ(boxes->shown().first().message.text, QStringLiteral("Termino la sessione selezionata?"));
    EXPECT_EQ(boxes->shown().first().message.title, QStringLiteral("Chiudi"));
    EXPECT_EQ(boxes->shown().first().message.defaultButton, Button::No);
    // While closed sessions are hidden, closing only marks a session inactive and stamps its end
    // date; its row stays in Connessioni.
    EXPECT_EQ(sessionCount(QStringLiteral("attiva=0 and datafine is not null")), 2);
    EXPECT_EQ(rows().size(), 1) << "closed sessions leave the list of active ones";
    EXPECT_TRUE(rows().first().startsWith(QStringLiteral("CASSA2 ")));

    windowControl<QCheckBox>("ChkSessioniChiuse")->setChecked(true);
    // Showing closed sessions lists all three again, and in this mode the same command deletes the
    // selected rows instead.
    window->ChkSessioniChiuse_Click();
    ASSERT_EQ(rows().size(), 3);
    select({0, 2});
    boxes->answerBox(Button::Yes);
    window->CmdChiudiSessione_Click();
    EXPECT_EQ(sessionCount(), 1);
    EXPECT_EQ(sessionCount(QStringLiteral("id in (") + QString::number(first) + QLatin1Char(',') + QString::number(third)
                           + QLatin1Char(')')),
              0);
    // The two clicks gave one question each, not one per selected session.
    EXPECT_EQ(boxLines().size(), 2) << boxText().toStdString();
}

TEST_F(CommandsTest, AnsweredNoNothingCloses)
{
    addSession(QStringLiteral("CASSA1"), QStringLiteral("ANNA"), QStringLiteral("DEMO"));
    ASSERT_TRUE(openConsole());
    select({0});
    boxes->answerBox(Button::No);
    window->CmdChiudiSessione_Click();
    // Answering No leaves the session active.
    EXPECT_EQ(sessionCount(QStringLiteral("attiva<>0")), 1);
}

TEST_F(CommandsTest, DeletingAllSessionsNeedsASelectedItem)
{
    addSession(QStringLiteral("CASSA1"), QStringLiteral("ANNA"), QStringLiteral("DEMO"));
    // The last argument adds this session already closed.
    addSession(QStringLiteral("CASSA2"), QStringLiteral("BRUNO"), QStringLiteral("DEMO"), QStringLiteral("PC"), false);
    ASSERT_TRUE(openConsole());

    select({});
    boxes->answerBox(Button::Yes);
    // With nothing selected, the question is still asked but nothing is deleted.
    window->CmdAzzeraSessioni_Click();
    EXPECT_EQ(boxes->shownTexts(), QStringList{QStringLiteral("Confermi la cancellazione di tutte le sessioni?")});
    EXPECT_EQ(sessionCount(), 2);

    select({0});
    boxes->answerBox(Button::Yes);
    window->CmdAzzeraSessioni_Click();
    // One selected item is enough for every session to be deleted, not only the selected one.
    EXPECT_EQ(sessionCount(), 0) << "the closed ones too";
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(CommandsTest, AMessageToThreeSessionsOfTwoCompaniesLandsInEachCompanyAndIsDelivered)
{
    auto maria = addMariaDbCompany(QStringLiteral("MARIA"));
    ASSERT_TRUE(maria);
    addSession(QStringLiteral("CASSA1"), QStringLiteral("ANNA"), QStringLiteral("DEMO"));
    addSession(QStringLiteral("CASSA2"), QStringLiteral("ADMIN"), QStringLiteral("MARIA"));
    addSession(QStringLiteral("CASSA3"), QStringLiteral("CARLA"), QStringLiteral("DEMO"));
    // CHIUSA names a company that has no entry.
    addSession(QStringLiteral("CASSA4"), QStringLiteral("DINO"), QStringLiteral("CHIUSA"));
    addSession(QStringLiteral("CASSA5"), QStringLiteral("ELIO"), QStringLiteral("DEMO"));
    ASSERT_TRUE(openConsole());
    // The first four sessions are selected: two of DEMO, one of MARIA and the one whose company is
    // unknown. CASSA5 is left out and gets no message.
    select({0, 1, 2, 3});

    const QString text = QStringLiteral("Chiusura alle 20, l'ultimo \"spenga\" la luce");
    // The text carries an apostrophe and double quotes; the chat rows below show that it was
    // stored unaltered.
    boxes->answerInput(text);
    window->CmdInviaMessaggio_Click();

    ASSERT_EQ(boxes->shown().first().kind, platform::ui::ShownItem::Input);
    EXPECT_EQ(boxes->shown().first().message.text, QStringLiteral("Messaggio da inviare"));
    EXPECT_EQ(boxes->shown().first().message.title, QStringLiteral("Invio"));
    // Three boxes, one for each session of a known company.
    EXPECT_EQ(boxLines(), (QStringList{"Inviato|Messaggio inviato", "Inviato|Messaggio inviato",
                                       "Inviato|Messaggio inviato"}))
        << "the unknown company is passed over without a box";
    EXPECT_EQ(chatRows(*demo()), (QStringList{"ANNA|" + text + "|Amministrazione|da leggere",
                                              "CARLA|" + text + "|Amministrazione|da leggere"}));
    EXPECT_EQ(chatRows(*maria), QStringList{"ADMIN|" + text + "|Amministrazione|da leggere"});
    EXPECT_FALSE(state.ConnessioneDitta) << "the company connection is closed after each message";
    EXPECT_TRUE(state.StringaConnessioneDitta.isEmpty());

    // A session of that company whose operator is a recipient shows the message.
    platform::ui::ScopedScriptedMessages hostBoxes;
    brixoapplicazione::Applicazione host;
    host.setPercorso(folder);
    // The login is in lowercase, yet it still receives the message addressed to CARLA.
    host.setUser(QStringLiteral("carla"));
    host.Connetti();
    ASSERT_TRUE(host.ApriDitta(QStringLiteral("DEMO")));
    host.deliverMessages();
    ASSERT_EQ(hostBoxes->shownTexts().size(), 1);
    // The delivered box shows some leading text, then two carriage returns, then the message
    // exactly as typed.
    EXPECT_TRUE(hostBoxes->shownTexts().first().endsWith(QStringLiteral("\r\r") + text))
        << hostBoxes->shownTexts().first().toStdString();
}

TEST_F(CommandsTest, AMessageToAllSaysSoEvenWithAnEmptyList)
{
    ASSERT_TRUE(openConsole());
    // There are no sessions at all.
    ASSERT_TRUE(rows().isEmpty());
    boxes->answerInput(QStringLiteral("Ciao"));
    window->cmdInviaMessaggioTutti_Click();
    EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Inviato|Messaggio inviato a tutti gli utenti")});

    // Cancelled, or nothing typed: nothing at all.
    boxes->clear();
    // This box is cancelled.
    boxes->answerInput(std::nullopt);
    window->cmdInviaMessaggioTutti_Click();
    // An empty answer, given this time through the command for selected sessions.
    boxes->answerInput(QString());
    window->CmdInviaMessaggio_Click();
    // Neither case produced any box, not even an error box.
    EXPECT_TRUE(boxLines().isEmpty());
}

TEST_F(CommandsTest, AMessageToAllReachesEveryListedSession)
{
    addSession(QStringLiteral("CASSA1"), QStringLiteral("ANNA"), QStringLiteral("DEMO"));
    addSession(QStringLiteral("CASSA2"), QStringLiteral("BRUNO"), QStringLiteral("DEMO"));
    ASSERT_TRUE(openConsole());
    // Nothing is selected; the command for everyone still reaches every listed session.
    select({});
    boxes->answerInput(QStringLiteral("Ciao"));
    window->cmdInviaMessaggioTutti_Click();
    // One chat row for each of the two sessions.
    EXPECT_EQ(chatRows(*demo()).size(), 2);
    EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Inviato|Messaggio inviato a tutti gli utenti")});
}

// The message box takes what the chat row holds (255 characters): typing stops
// there, so a long message is never refused for its length.
TEST_F(CommandsTest, TheMessageBoxTakesAtMost255Characters)
{
    addSession(QStringLiteral("CASSA1"), QStringLiteral("ANNA"), QStringLiteral("DEMO"));
    ASSERT_TRUE(openConsole());
    select({0});
    // The scripted box cuts this answer to the box's maxLength.
    boxes->answerInput(QString(2000, QLatin1Char('x')));
    window->CmdInviaMessaggio_Click();
    ASSERT_EQ(boxes->shown().first().kind, platform::ui::ShownItem::Input);
    EXPECT_EQ(boxes->shown().first().maxLength, 255);
    EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Inviato|Messaggio inviato")});
    // Exactly 255 characters reach the chat row.
    EXPECT_EQ(chatRows(*demo()), QStringList{"ANNA|" + QString(255, QLatin1Char('x')) + "|Amministrazione|da leggere"});
}

// A send the company refuses gives one box and no row, and the typed message
// comes back in the box at the next send.
TEST_F(CommandsTest, ARefusedMessageIsOfferedAgainAtTheNextSend)
{
    addSession(QStringLiteral("CASSA1"), QStringLiteral("ANNA"), QStringLiteral("DEMO"));
    // With the chat table renamed, opening it in the company fails.
    demo()->execute(QStringLiteral("ALTER TABLE chat RENAME TO chat_altrove"));
    ASSERT_TRUE(openConsole());
    select({0});
    const QString text = QStringLiteral("Chiusura della sala alle 22: salvare le vincite aperte");
    boxes->answerInput(text);
    window->CmdInviaMessaggio_Click();
    // Only the error box appears, with no confirmation of a send.
    ASSERT_EQ(boxLines().size(), 1) << boxText().toStdString();
    // The chat table's opener says what failed.
    EXPECT_TRUE(boxLines().first().contains(QStringLiteral("Si è verificato un errore nella funzione: TorOpenRecordSet()")))
        << boxText().toStdString();
    // The company connection is closed after the failure as well.
    EXPECT_FALSE(state.ConnessioneDitta);

    demo()->execute(QStringLiteral("ALTER TABLE chat_altrove RENAME TO chat"));
    boxes->clear();
    boxes->answerInput(text);
    window->CmdInviaMessaggio_Click();
    ASSERT_EQ(boxes->shown().first().kind, platform::ui::ShownItem::Input);
    // The box offers the refused text as its default.
    EXPECT_EQ(boxes->shown().first().defaultText, text);
    EXPECT_EQ(chatRows(*demo()), QStringList{"ANNA|" + text + "|Amministrazione|da leggere"});

    // Sent: the next box starts from the usual text again.
    boxes->clear();
    window->CmdInviaMessaggio_Click();
    ASSERT_FALSE(boxes->shown().isEmpty());
    // After a successful send, the default goes back to the standard opening text.
    EXPECT_EQ(boxes->shown().first().defaultText, QStringLiteral("Chiusura sessione per ... "));
}

TEST_F(CommandsTest, EmptyingTheLogWorksOnTheCurrentCompanyOnly)
{
    // A single log row in DEMO, so emptying shows as the count going from 1 to 0.
    demo()->execute(QStringLiteral("insert into LogAccesso (utentelogin, azione, data) values (?, ?, ?)"),
                    {QStringLiteral("ADMIN"), QStringLiteral("Login Ok"), QDateTime(QDate(2025, 10, 8), QTime(9, 0))});
    ASSERT_TRUE(openConsole());

    // No company chosen in the tree: the question, then nothing.
    boxes->answerBox(Button::Yes);
    window->CmdAzzeraLog_Click();
    EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Azzeramento|Confermi l'azzeramento del log Accessi?")});
    // The question is asked, but with no company chosen the row survives.
    EXPECT_EQ(demo()->scalar(QStringLiteral("select count(*) from LogAccesso")).toInt(), 1);

    // Clicking the DEMO log node lists that company's one log row.
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Log:DEMO")));
    ASSERT_EQ(rows().size(), 1);
    boxes->answerBox(Button::No);
    window->CmdAzzeraLog_Click();
    // Answering No keeps the row.
    EXPECT_EQ(demo()->scalar(QStringLiteral("select count(*) from LogAccesso")).toInt(), 1);

    boxes->answerBox(Button::Yes);
    window->CmdAzzeraLog_Click();
    EXPECT_EQ(demo()->scalar(QStringLiteral("select count(*) from LogAccesso")).toInt(), 0);
    EXPECT_TRUE(rows().isEmpty());
    // Emptying removes rows only; the four log columns stay.
    EXPECT_EQ(headers().size(), 4) << "the columns stay";
    EXPECT_TRUE(state.ConnessioneDitta) << "the company stays open";
}

TEST_F(CommandsTest, AFailingCommandGivesOneBoxAndTheConsoleGoesOn)
{
    addSession(QStringLiteral("CASSA1"), QStringLiteral("ANNA"), QStringLiteral("DEMO"));
    ASSERT_TRUE(openConsole());
    select({0});
    // The trigger makes any update of Connessioni fail, so closing the session raises a database
    // error inside the command.
    sistema()->execute(QStringLiteral(
        "create trigger sola_lettura before update on Connessioni begin select raise(abort, 'sola lettura'); end"));
    boxes->answerBox(Button::Yes);
    window->CmdChiudiSessione_Click();
    // The question, then the error box.
    ASSERT_EQ(boxLines().size(), 2) << boxText().toStdString();
    // The error box names the command in the form that showCommandError builds.
    EXPECT_TRUE(boxLines().at(1).startsWith(QStringLiteral("Errore|Si è verificato un errore nella Sub: "
                                                           "CmdChiudiSessione\r")));
    EXPECT_EQ(rows().size(), 1) << "the view is shown again";
    // endedWith stays empty, so the failure did not end the program.
    EXPECT_TRUE(endedWith.isEmpty());
}

} // namespace
