// A program's start: Qt's own texts in Italian, read from the real box and
// input dialog, and the suite's icon on its windows.
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgramStart.h"
#include "platform/ui/tests/WhenModal.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class ProgramStart : public ::testing::Test {
protected:
    // SetUpTestSuite runs startProgram once for the whole suite on the running application.
    // ASSERT_TRUE reports a false result with the message about the missing Italian translations.
    static void SetUpTestSuite() { ASSERT_TRUE(startProgram(*qApp)) << "Qt's Italian translations are not installed"; }
};

TEST_F(ProgramStart, BoxButtonsReadInItalian)
{
    // With no service installed, MsgBox has to put up a real QMessageBox, and that box is what
    // whenModal waits for.
    setService(nullptr);
    QStringList captions;
    // Arm the timer before MsgBox is called, because it only finds the box once the box's modal
    // loop is running. Clicking No ends that loop, and No becomes MsgBox's result.
    whenModal<QMessageBox>([&](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            captions << button->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MsgBox(QStringLiteral("Confermi?"), Button::Yes | Button::No | Button::Cancel, Icon::Question),
              Button::No);
    // The mnemonic ampersands are stripped ("&Sì" becomes "Sì") and the list is sorted. The check
    // then depends only on the captions, not on the order the style lays the buttons out in.
    captions.replaceInStrings(QStringLiteral("&"), QString());
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Annulla"), QStringLiteral("No"), QStringLiteral("Sì")}));
}

TEST_F(ProgramStart, InputBoxButtonsReadInItalian)
{
    setService(nullptr);
    QStringList captions;
    whenModal<QInputDialog>([&](QInputDialog* dialog) {
        // The input dialog's buttons sit in its QDialogButtonBox. Each caption loses its ampersand
        // as it is read.
        for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            captions << button->text().remove(QLatin1Char('&'));
        // Rejecting the dialog is what makes InputBox return std::nullopt below.
        dialog->reject();
    });
    EXPECT_EQ(InputBox(QStringLiteral("Nome")), std::nullopt);
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Annulla"), QStringLiteral("OK")}));
}

// The file dialog's type column reads "Cartella", not "Folder".
TEST_F(ProgramStart, TheFileDialogsFolderTypeReadsInItalian)
{
    // The temporary folder always exists and is a directory, so the icon provider's type text for
    // it is the translated folder type.
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Cartella"));
    // Translating within the "QFileDialog" context checks that Qt's own catalogue for the file
    // dialog is loaded, not just the application's.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "New Folder"), QStringLiteral("Nuova cartella"));
}

// An input box with a limit takes no more than it: a longer text typed stops there.
TEST_F(ProgramStart, ALimitedInputBoxTakesNoMoreThanItsLimit)
{
    setService(nullptr);
    int limit = 0;
    whenModal<QInputDialog>([&](QInputDialog* dialog) {
        auto* line = dialog->findChild<QLineEdit*>();
        // -1 marks a dialog with no line edit, so the equality check below fails instead of the
        // test dereferencing null.
        limit = line ? line->maxLength() : -1;
        if (line)
            line->insert(QString(300, QLatin1Char('x')));
        dialog->accept();
    });
    // The fourth argument is the limit the dialog's line edit is expected to carry.
    const std::optional<QString> typed = InputBox(QStringLiteral("Messaggio"), QString(), QString(), 255, nullptr);
    EXPECT_EQ(limit, 255);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->size(), 255);
}

TEST_F(ProgramStart, EveryWindowCarriesTheProgramIcon)
{
    QWidget window;
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    // A widget with no icon of its own reports the application's icon. The same cache key shows
    // the window carries that very icon.
    EXPECT_EQ(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    // Rendering at 64 px checks that the icon actually draws something, not just that it is set.
    EXPECT_FALSE(window.windowIcon().pixmap(64, 64).isNull());
}

} // namespace
