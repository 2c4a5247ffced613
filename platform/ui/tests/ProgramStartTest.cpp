// A program's start: Qt's own texts in Italian, read from the real box and
// input dialog, and the suite's icon on its windows.
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgramStart.h"
#include "platform/ui/tests/WhenModal.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class ProgramStart : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startProgram(*qApp)) << "Qt's Italian translations are not installed"; }
};

TEST_F(ProgramStart, BoxButtonsReadInItalian)
{
    setService(nullptr);
    QStringList captions;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            captions << button->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MsgBox(QStringLiteral("Confermi?"), Button::Yes | Button::No | Button::Cancel, Icon::Question),
              Button::No);
    captions.replaceInStrings(QStringLiteral("&"), QString());
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Annulla"), QStringLiteral("No"), QStringLiteral("Sì")}));
}

TEST_F(ProgramStart, InputBoxButtonsReadInItalian)
{
    setService(nullptr);
    QStringList captions;
    whenModal<QInputDialog>([&](QInputDialog* dialog) {
        for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            captions << button->text().remove(QLatin1Char('&'));
        dialog->reject();
    });
    EXPECT_EQ(InputBox(QStringLiteral("Nome")), std::nullopt);
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Annulla"), QStringLiteral("OK")}));
}

TEST_F(ProgramStart, EveryWindowCarriesTheProgramIcon)
{
    QWidget window;
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    EXPECT_FALSE(window.windowIcon().pixmap(64, 64).isNull());
}

} // namespace
