// The real dialogs, driven from a timer while their modal loop runs, and a small
// form that asks through the message service, driven with the test double.
#include "platform/ui/ScriptedMessageService.h"
#include "platform/ui/tests/WhenModal.h"
#include "tests/support/ScopedEnv.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <gtest/gtest.h>

using namespace platform::ui;

TEST(RealMessageService, ShowsTheBoxAsAsked)
{
    // With no service set, MsgBox opens a real QMessageBox, which the handler below reads and
    // answers.
    setService(nullptr);
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
    QMessageBox::StandardButtons buttons;
    // Set up before MsgBox, because MsgBox does not return until the box closes; the handler runs
    // inside the box's modal loop and clicks Yes.
    whenModal<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = box->standardButtons();
        byDefault = box->standardButton(box->defaultButton());
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(MsgBox(QStringLiteral("Riga uno\rRiga <b>due</b>"), Button::Yes | Button::No, Icon::Question, {},
                     Button::No),
              Button::Yes);
    // The CR becomes a line feed, while the markup characters stay as written.
    EXPECT_EQ(text, QStringLiteral("Riga uno\nRiga <b>due</b>"));
    // With no title given and no default title set, the box shows the application's name.
    EXPECT_EQ(title, QCoreApplication::applicationName());
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(byDefault, QMessageBox::No);
}

TEST(RealMessageService, IconsTitleAndEscape)
{
    setService(nullptr);
    setDefaultTitle(QStringLiteral("Varello"));
    const std::pair<Icon, QMessageBox::Icon> icons[] = {{Icon::None, QMessageBox::NoIcon},
                                                        {Icon::Information, QMessageBox::Information},
                                                        {Icon::Exclamation, QMessageBox::Warning},
                                                        {Icon::Critical, QMessageBox::Critical}};
    // Each icon maps to one QMessageBox icon; Exclamation shows as Warning.
    for (const auto& [ours, qts] : icons) {
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        QString title;
        whenModal<QMessageBox>([&](QMessageBox* box) {
            shown = box->icon();
            title = box->windowTitle();
            // Escape on an Ok|Cancel box answers Cancel, for every icon.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(MsgBox(QStringLiteral("x"), Button::Ok | Button::Cancel, ours, QStringLiteral("Errore")),
                  Button::Cancel);
        EXPECT_EQ(shown, qts);
        EXPECT_EQ(title, QStringLiteral("Errore"));
    }
    QString title;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        // Return takes the default button of a lone Ok box.
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(MsgBox(QStringLiteral("x")), Button::Ok);
    // With no title passed, the default title set above is used.
    EXPECT_EQ(title, QStringLiteral("Varello"));
    // Reset so later tests do not inherit the title.
    setDefaultTitle({});
}

TEST(RealMessageService, InputBoxGivesTheTextOrNothing)
{
    setService(nullptr);
    whenModal<QInputDialog>([](QInputDialog* dialog) {
        EXPECT_EQ(dialog->textValue(), QStringLiteral("iniziale"));
        // The CR in the prompt reaches the dialog as a line feed, as in message boxes.
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Codice\ncliente"));
        dialog->setTextValue(QStringLiteral("1-25"));
        dialog->accept();
    });
    EXPECT_EQ(InputBox(QStringLiteral("Codice\rcliente"), QStringLiteral("Cerca"), QStringLiteral("iniziale")),
              std::optional<QString>(QStringLiteral("1-25")));
    // Rejecting the dialog gives nullopt, not an empty string.
    whenModal<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(InputBox(QStringLiteral("Codice")), std::nullopt);
}

namespace {

// A form that deletes the selected row after a Yes/No question with No as default.
class FrmElenco : public QDialog {
public:
    FrmElenco()
    {
        setObjectName(QStringLiteral("FrmElenco"));
        auto* layout = new QVBoxLayout(this);
        list = new QListWidget(this);
        list->addItems({QStringLiteral("Rossi"), QStringLiteral("Bianchi")});
        list->setCurrentRow(0);
        state = new QLabel(this);
        auto* cmdElimina = new QPushButton(QStringLiteral("Elimina"), this);
        cmdElimina->setObjectName(QStringLiteral("CmdElimina"));
        layout->addWidget(list);
        layout->addWidget(state);
        layout->addWidget(cmdElimina);
        // Asks with this form as parent and No as default; anything but Yes leaves the list
        // untouched.
        connect(cmdElimina, &QPushButton::clicked, this, [this] {
            const QString name = list->currentItem()->text();
            if (MsgBox(QStringLiteral("Eliminare ") + name + QStringLiteral("?"), Button::Yes | Button::No,
                       Icon::Question, {}, Button::No, this)
                != Button::Yes)
                return;
            delete list->takeItem(list->currentRow());
            state->setText(QStringLiteral("Eliminato ") + name);
        });
    }
    QListWidget* list;
    QLabel* state;
};

} // namespace

TEST(MessageServiceForm, YesDeletesNoKeeps)
{
    // Installs a scripted service for this test only, so no real box blocks the clicks.
    ScopedScriptedMessages messages;
    FrmElenco form;
    form.show();
    auto* cmdElimina = form.findChild<QPushButton*>(QStringLiteral("CmdElimina"));
    ASSERT_NE(cmdElimina, nullptr);

    // Unanswered, the question takes its default No: nothing goes.
    QTest::mouseClick(cmdElimina, Qt::LeftButton);
    // No answer was queued, so the default No applies.
    EXPECT_EQ(form.list->count(), 2);
    EXPECT_TRUE(form.state->text().isEmpty());

    // One queued Yes serves the next box only.
    messages->answerBox(Button::Yes);
    QTest::mouseClick(cmdElimina, Qt::LeftButton);
    EXPECT_EQ(form.list->count(), 1);
    EXPECT_EQ(form.list->item(0)->text(), QStringLiteral("Bianchi"));
    EXPECT_EQ(form.state->text(), QStringLiteral("Eliminato Rossi"));

    // Both clicks asked about the first row, since the first click deleted nothing.
    EXPECT_EQ(messages->shownTexts(), (QStringList{QStringLiteral("Eliminare Rossi?"), QStringLiteral("Eliminare Rossi?")}));
    EXPECT_EQ(messages->shown().at(0).message.defaultButton, Button::No);
    EXPECT_EQ(messages->shown().at(0).message.icon, Icon::Question);
}

// The desktop's opener answers how it went: xdg-open (a stand-in on PATH here)
// ends with 0 when a program took the file, 3 when none can ("no method
// available"), 4 when the program failed; on a busy machine that answer can take
// seconds, and the window lives meanwhile. Where none opened it, a box names the
// file with its path, however late the answer.
struct OpenerCase {
    const char* name;
    // Exit status the opener script ends with.
    int exitCode;
    // Whether the service must report the file as opened, and so whether no box is expected.
    bool opened;
    bool answersWhenLetGo; // the opener waits for the test before it answers
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.name; }

class RealOpenDocument : public ::testing::TestWithParam<OpenerCase> {};

TEST_P(RealOpenDocument, AFileNoProgramOpenedIsNamedInABoxHoweverLateTheAnswer)
{
    setService(nullptr);
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString asked = bin.filePath(QStringLiteral("asked"));
    const QString letGo = bin.filePath(QStringLiteral("letgo"));
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // The script writes its first argument to "asked". In the waiting cases it loops until "letgo"
    // exists or the temporary directory is gone, prints the no-method message unless the code is
    // 0, then exits with the code.
    opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" > \"%1\"\n%2"
                                "[ %3 = 0 ] || echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                                "exit %3\n")
                     .arg(asked,
                          GetParam().answersWhenLetGo
                              ? QStringLiteral("while [ ! -e \"%1\" ] && [ -d \"%2\" ]; do sleep 0.05; done\n")
                                    .arg(letGo, bin.path())
                              : QString())
                     .arg(GetParam().exitCode)
                     .toUtf8());
    opener.close();
    // Owner execute permission lets the shell run it as xdg-open.
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Puts the temporary directory first on PATH, so this script is found before any installed
    // opener.
    const ScopedEnv path("PATH", bin.path().toUtf8() + ':' + qgetenv("PATH"));
    const QString file = bin.filePath(QStringLiteral("Tiket_2026-12-15_10-00-00.xlsx"));

    QString shown;
    // The box is expected only when nothing opened, so its handler is set up only then, before the
    // calls that may show it.
    if (!GetParam().opened)
        whenModal<QMessageBox>([&](QMessageBox* box) {
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        });
    // The service's own answer, and the box of the function the forms call.
    std::optional<bool> answer;
    // Both the service call and OpenDocumentOrSay run the opener; each writes the same path to
    // "asked".
    service().openDocument(file, [&](bool opened) { answer = opened; });
    OpenDocumentOrSay(file);
    // Waits until the opener has run at all; the long timeout allows for a busy machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(asked); }, 60000));
    if (GetParam().answersWhenLetGo) {
        // The window still takes its events while the opener has not answered.
        bool tick = false;
        // A zero-delay timer firing proves the event loop still runs while the opener waits, with
        // neither an answer nor a box yet.
        QTimer::singleShot(0, [&] { tick = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return tick; }, 60000));
        EXPECT_FALSE(answer.has_value());
        EXPECT_TRUE(shown.isEmpty());
        // Creating "letgo" ends the script's loop so it can answer.
        QFile(letGo).open(QIODevice::WriteOnly);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
    EXPECT_EQ(*answer, GetParam().opened);
    if (!GetParam().opened) {
        // The box may come after the service's answer, so it is waited for separately.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 60000));
    }

    QFile askedFile(asked);
    ASSERT_TRUE(askedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(askedFile.readAll()).trimmed(), file);
    // The box text is the fixed sentence, a line feed and the full path of the file.
    EXPECT_EQ(shown, GetParam().opened ? QString() : QStringLiteral("Nessun programma ha aperto il file:\n") + file);
}

// Five cases: an immediate success, two failure codes, then a failure and a success that each come
// after the test lets the opener go.
INSTANTIATE_TEST_SUITE_P(Answers, RealOpenDocument,
                         ::testing::Values(OpenerCase{"Opened", 0, true, false},
                                           OpenerCase{"NoMethodAvailable", 3, false, false},
                                           OpenerCase{"ActionFailed", 4, false, false},
                                           OpenerCase{"NoMethodAvailableAfterALongWait", 3, false, true},
                                           OpenerCase{"OpenedAfterALongWait", 0, true, true}),
                         [](const auto& test) { return std::string(test.param.name); });
