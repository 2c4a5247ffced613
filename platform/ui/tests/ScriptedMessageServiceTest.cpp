/*
 * Checks the scripted message service that stands in for real dialogs. A script file gives the
 * answers, and each kind of prompt (box, input, file, print) takes the next scripted answer of its
 * own kind. Everything put up is logged to a file as "kind|title|text" and also kept in memory as
 * shown items. TempDirTest supplies the scratch folder through writeFile and path.
 * ScopedScriptedMessages installs a service for its scope, and a nested scope hands back to the
 * outer one when it ends. Unscripted boxes answer their default button or else their first one,
 * while unscripted inputs and file dialogs count as cancelled.
 */
#include "tests/support/ScopedEnv.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/TempDirTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QWidget>

using namespace platform::ui;

namespace {

// A file that cannot be opened gives an empty list. The empty piece after a final newline is
// dropped, so "a\nb\n" reads as {"a", "b"}.
QStringList readLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// TempDirTest alone provides what these tests need: a scratch folder, writeFile and path.
class ScriptedMessagesTest : public TempDirTest {};

TEST_F(ScriptedMessagesTest, ScriptFileAnswersEachKindInOrderAndLogsWhatWasShown)
{
    // The script covers several rules. The "#" line is skipped and CRLF endings are accepted. Only
    // one space after the kind is consumed, so "input  Mario Rossi " answers " Mario Rossi ".
    // Button names match whatever their case ("retry"). A bare "input" answers an empty text,
    // while "input-cancel" answers nothing. A file answer keeps the spaces in its path.
    const QString script = writeFile(QStringLiteral("answers.txt"),
                                     "# risposte\r\nbox No\r\ninput  Mario Rossi \r\nbox retry\ninput-cancel\n"
                                     "file /tmp/doc uno.pdf\ninput\n");
    ScopedScriptedMessages messages;
    ASSERT_TRUE(messages->loadScript(script));
    messages->setLogFile(path(QStringLiteral("ui.log")));

    // A \r in a box's text is written to the log as the two characters "\r", so each entry stays
    // on one log line.
    EXPECT_EQ(MsgBox(QStringLiteral("Eliminare?\rConfermi"), Button::Yes | Button::No, Icon::Question,
                     QStringLiteral("Attenzione")),
              Button::No);
    EXPECT_EQ(InputBox(QStringLiteral("Nome")), std::optional<QString>(QStringLiteral(" Mario Rossi ")));
    // Boxes consume the box answers in their own order: this second box takes "box retry",
    // untouched by the inputs in between.
    EXPECT_EQ(MsgBox(QStringLiteral("Riprovo?"), Button::Retry | Button::Cancel), Button::Retry);
    EXPECT_EQ(InputBox(QStringLiteral("Codice"), QStringLiteral("Cerca")), std::nullopt);
    EXPECT_EQ(FileDialog({QStringLiteral("Allegato"), QStringLiteral("/home"), {}, false}),
              QStringLiteral("/tmp/doc uno.pdf"));
    EXPECT_EQ(InputBox(QStringLiteral("Vuoto")), std::optional<QString>(QString()));
    // Opening a document consumes no script line and is logged as a "document" entry with its
    // path.
    OpenDocument(QStringLiteral("/x/Documenti/1-1/a.pdf"));
    // Nothing scripted any more: input and file dialogs are cancelled.
    EXPECT_EQ(InputBox(QStringLiteral("Ancora")), std::nullopt);
    // A file dialog with no title is logged with the application name as its title and an empty
    // folder.
    EXPECT_EQ(FileDialog({}), QString());

    // Untitled boxes and inputs are logged under the application name.
    const QString app = QCoreApplication::applicationName();
    EXPECT_EQ(readLines(path(QStringLiteral("ui.log"))),
              (QStringList{QStringLiteral("box|Attenzione|Eliminare?\\rConfermi"),
                           QStringLiteral("input|%1|Nome").arg(app),
                           QStringLiteral("box|%1|Riprovo?").arg(app),
                           QStringLiteral("input|Cerca|Codice"),
                           QStringLiteral("file|Allegato|/home"),
                           QStringLiteral("input|%1|Vuoto").arg(app),
                           QStringLiteral("document|/x/Documenti/1-1/a.pdf"),
                           QStringLiteral("input|%1|Ancora").arg(app),
                           QStringLiteral("file|%1|").arg(app)}));
    // shownTexts holds only the boxes' texts, with \r kept as is. Inputs, files and documents are
    // not in it.
    EXPECT_EQ(messages->shownTexts(), (QStringList{QStringLiteral("Eliminare?\rConfermi"), QStringLiteral("Riprovo?")}));
    // All 9 prompts are kept, each tagged with its kind. Item 6 is the OpenDocument call.
    ASSERT_EQ(messages->shown().size(), 9);
    EXPECT_EQ(messages->shown().at(0).message.icon, Icon::Question);
    EXPECT_EQ(messages->shown().at(6).kind, ShownItem::Document);
}

TEST_F(ScriptedMessagesTest, PrintDialogPrintsToTheScriptedPdfFileOrIsCancelled)
{
    const QString target = path(QStringLiteral("stampa.pdf"));
    ScopedScriptedMessages messages;
    // A "print <path>" answer accepts the print dialog and points the printer at that PDF file.
    ASSERT_TRUE(messages->loadScript(writeFile(QStringLiteral("answers.txt"), ("print " + target + "\n").toUtf8())));
    messages->setLogFile(path(QStringLiteral("ui.log")));
    QPrinter printer;
    printer.setDocName(QStringLiteral("Registro"));

    ASSERT_TRUE(PrintDialog(printer));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), target);
    // With the script used up, a second print dialog counts as cancelled, yet it is still logged
    // under the printer's document name.
    EXPECT_FALSE(PrintDialog(printer));

    EXPECT_EQ(readLines(path(QStringLiteral("ui.log"))),
              (QStringList{QStringLiteral("print|Registro"), QStringLiteral("print|Registro")}));
    ASSERT_EQ(messages->shown().size(), 2);
    EXPECT_EQ(messages->shown().at(0).kind, ShownItem::Print);
}

// A document no program opens is named in a box, so the operator finds it;
// one opened asks nothing.
TEST_F(ScriptedMessagesTest, ADocumentNothingOpensIsNamedInABox)
{
    ScopedScriptedMessages messages;
    QWidget window;
    // The title given to the window is used by boxes parented to it that have no title of their
    // own.
    setBoxTitle(&window, QStringLiteral("TorStampaA"));
    // With no document answer set, the open counts as done: only the Document item is recorded,
    // and no box follows.
    OpenDocumentOrSay(QStringLiteral("/srv/sala/export/pdf/Registro0.pdf"), &window);
    ASSERT_EQ(messages->shown().size(), 1);
    EXPECT_EQ(messages->shown().first().kind, ShownItem::Document);

    // The scripted answer comes at once, as a real opener's does only later.
    messages->clear();
    // The next document open reports that nothing opened the file.
    messages->answerDocument(false);
    std::optional<bool> answer;
    // The scripted service calls back before openDocument returns, so the answer can be checked
    // straight away.
    service().openDocument(QStringLiteral("/srv/sala/export/pdf/Registro1.pdf"), [&](bool opened) { answer = opened; });
    EXPECT_EQ(answer, std::optional<bool>(false));

    messages->clear();
    messages->answerDocument(false);
    // A failed open adds a Box after the Document item. Its text joins the notice and the path
    // with \r.
    OpenDocumentOrSay(QStringLiteral("/srv/sala/export/pdf/Registro1.pdf"), &window);
    ASSERT_EQ(messages->shown().size(), 2);
    EXPECT_EQ(messages->shown().at(1).kind, ShownItem::Box);
    EXPECT_EQ(messages->shown().at(1).message.text,
              QStringLiteral("Nessun programma ha aperto il file:\r/srv/sala/export/pdf/Registro1.pdf"));
    // A box given no title carries the title its window was given.
    EXPECT_EQ(messages->shown().at(1).message.title, QStringLiteral("TorStampaA"));
    // An explicit title takes precedence over the one the window was given.
    MsgBox(QStringLiteral("Fatto"), Button::Ok, Icon::None, QStringLiteral("Proprio"), {}, &window);
    EXPECT_EQ(messages->shown().last().message.title, QStringLiteral("Proprio"));
}

TEST_F(ScriptedMessagesTest, AScriptWithAnUnknownLineIsRejected)
{
    ScriptedMessageService messages;
    // The first script fails on an unknown button name, the second on an unknown kind, and the
    // third on a file that does not exist.
    EXPECT_FALSE(messages.loadScript(writeFile(QStringLiteral("a.txt"), "box Forse\n")));
    EXPECT_FALSE(messages.loadScript(writeFile(QStringLiteral("b.txt"), "clic OK\n")));
    EXPECT_FALSE(messages.loadScript(path(QStringLiteral("missing.txt"))));
}

// One unscripted box case: the buttons offered, the default asked for (if any), and the answer
// expected.
struct DefaultCase {
    Buttons buttons;
    std::optional<Button> defaultButton;
    Button expected;
};

class UnscriptedBoxTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(UnscriptedBoxTest, AnswersItsDefaultButtonElseTheFirst)
{
    ScopedScriptedMessages messages;
    // Without a script, the box answers its default if that default is among its buttons.
    // Otherwise it answers the first button in the order Yes, Ok, Abort, Retry, as the cases show.
    EXPECT_EQ(MsgBox(QStringLiteral("?"), GetParam().buttons, Icon::None, {}, GetParam().defaultButton),
              GetParam().expected);
}

// The last case shows that a box offering no buttons at all answers Ok.
INSTANTIATE_TEST_SUITE_P(
    Ui, UnscriptedBoxTest,
    ::testing::Values(DefaultCase{Button::Ok, std::nullopt, Button::Ok},
                      DefaultCase{Button::Yes | Button::No, std::nullopt, Button::Yes},
                      DefaultCase{Button::Yes | Button::No, Button::No, Button::No},
                      DefaultCase{Button::Yes | Button::No | Button::Cancel, Button::Cancel, Button::Cancel},
                      DefaultCase{Button::Ok | Button::Cancel, std::nullopt, Button::Ok},
                      DefaultCase{Button::Abort | Button::Retry | Button::Ignore, std::nullopt, Button::Abort},
                      DefaultCase{Button::Retry | Button::Cancel, std::nullopt, Button::Retry},
                      // a default that is not among the buttons counts as none
                      DefaultCase{Button::Yes | Button::No, Button::Ok, Button::Yes},
                      DefaultCase{Buttons(), std::nullopt, Button::Ok}));

TEST_F(ScriptedMessagesTest, ScopedServiceIsRemovedAtTheEndAndScopesNest)
{
    ScopedScriptedMessages outer;
    {
        // The inner service is in force until its scope ends. After that the outer one is back, so
        // "esterno" reaches only the outer service, and "interno" never did.
        ScopedScriptedMessages inner;
        MsgBox(QStringLiteral("interno"));
        EXPECT_EQ(inner->shownTexts(), QStringList{QStringLiteral("interno")});
    }
    MsgBox(QStringLiteral("esterno"));
    EXPECT_EQ(outer->shownTexts(), QStringList{QStringLiteral("esterno")});
}

TEST_F(ScriptedMessagesTest, InstallFromEnvironmentReadsTheScriptAndTheLog)
{
    const QString script = writeFile(QStringLiteral("answers.txt"), "box Cancel\n");
    const QString log = path(QStringLiteral("ui.log"));
    ScopedScriptedMessages keep; // the test's own service comes back afterwards
    // Held here while the environment's service replaces the one in force (which
    // a replacement destroys), so what it saw can still be read.
    std::unique_ptr<MessageService> mine = setService(nullptr);
    {
        ScopedEnv s("BRX_UI_SCRIPT", script);
        ScopedEnv l("BRX_UI_LOG", log);
        // Reads the script and log paths from the two variables and installs a new service built
        // from them.
        installFromEnvironment();
        // Replaces the application name as the title of untitled boxes. It is reset below so that
        // later tests log the application name again.
        setDefaultTitle(QStringLiteral("Varello"));
        EXPECT_EQ(MsgBox(QStringLiteral("uno\r\ndue"), Button::Ok | Button::Cancel), Button::Cancel);
        // The script's one line went to the first box. This box is unscripted, so it answers its
        // first button, Ok.
        EXPECT_EQ(MsgBox(QStringLiteral("tre"), Button::Ok | Button::Cancel), Button::Ok);
        setDefaultTitle({});
    }
    // The log outlives the variables' scope. A "\r\n" in a text is logged as the four characters
    // "\r\n".
    EXPECT_EQ(readLines(log), (QStringList{QStringLiteral("box|Varello|uno\\r\\ndue"), QStringLiteral("box|Varello|tre")}));
    // The held service saw nothing, because the service built from the environment answered both
    // boxes.
    EXPECT_TRUE(static_cast<ScriptedMessageService&>(*mine).shown().isEmpty());
    // Puts the held service back in force before keep's scope ends.
    setService(std::move(mine));
}
