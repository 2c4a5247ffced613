// Every caught error reaches the operator through one box shape: the caller's
// sentence, the error worded as the box asks, the text after it, the title of
// the window's boxes when the caller gives none.
#include "platform/ui/ErrorBox.h"
#include "platform/ui/ScriptedMessageService.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace platform::ui;

namespace {

class ErrorBoxTest : public ::testing::Test {
protected:
    // Each test gets a new scripted service, so error boxes are recorded rather than shown, plus a
    // known default title.
    void SetUp() override
    {
        auto scripted = std::make_unique<ScriptedMessageService>();
        m_messages = scripted.get();
        setService(std::move(scripted));
        setDefaultTitle(QStringLiteral("Varello"));
    }
    void TearDown() override
    {
        // Undoes both settings so no later test sees this fixture's service or title.
        setService(nullptr);
        setDefaultTitle({});
    }
    // Returns the single recorded box; the EXPECT records a failure when zero or several boxes
    // were shown.
    const Message& only() const
    {
        EXPECT_EQ(m_messages->shown().size(), 1);
        return m_messages->shown().constFirst().message;
    }
    ScriptedMessageService* m_messages = nullptr;
};

// One wording case: the name becomes the test suffix, box holds the ErrorBox options, expected the
// full box text.
struct WordingCase {
    const char* name;
    ErrorBox box;
    QString expected;
};

class ErrorBoxWording : public ErrorBoxTest, public ::testing::WithParamInterface<WordingCase> {};

// The expected texts show this error worded as its number, a separator chosen by the wording, then
// its description.
const platform::Error kMissing(platform::Error::ItemNotFound, QStringLiteral("Elemento non trovato"));

} // namespace

TEST_P(ErrorBoxWording, ShowsTheErrorAsTheBoxReads)
{
    showError(kMissing, GetParam().box);
    EXPECT_EQ(only().text, GetParam().expected);
}

// Texts before and after are joined without anything added, so the carriage returns they carry
// appear exactly where the caller put them.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ErrorBoxWording,
    ::testing::Values(
        WordingCase{"bare", {}, QStringLiteral("3265 - Elemento non trovato")},
        WordingCase{"sentenceBefore",
                    {.text = QStringLiteral("Si è verificato un errore nella sub aggiornaVideo\r")},
                    QStringLiteral("Si è verificato un errore nella sub aggiornaVideo\r3265 - Elemento non trovato")},
        WordingCase{"textAfter",
                    {.after = QStringLiteral("\r\rErrore nella funzione ApriDitta Parametro:>001")},
                    QStringLiteral("3265 - Elemento non trovato\r\rErrore nella funzione ApriDitta Parametro:>001")},
        WordingCase{"numberBlank",
                    {.wording = ErrorWording::NumberBlankDescription},
                    QStringLiteral("3265 Elemento non trovato")},
        WordingCase{"descriptionOnly",
                    {.text = QStringLiteral("Attenzione: "), .wording = ErrorWording::DescriptionOnly},
                    QStringLiteral("Attenzione: Elemento non trovato")}),
    [](const ::testing::TestParamInfo<WordingCase>& param) { return std::string(param.param.name); });

// An exception that is not a platform::Error is worded with number 5 and its what() text; the
// given title and icon are kept.
TEST_F(ErrorBoxTest, OtherExceptionsReadAsErrorFive)
{
    showError(std::runtime_error("disco pieno"), {.title = QStringLiteral("Errore"), .icon = Icon::Exclamation});
    EXPECT_EQ(only().text, QStringLiteral("5 - disco pieno"));
    EXPECT_EQ(only().title, QStringLiteral("Errore"));
    EXPECT_EQ(only().icon, Icon::Exclamation);
}

// The box title set on the parent window reaches a child's untitled error box; by default an error
// box is Critical with Ok only.
TEST_F(ErrorBoxTest, UntitledBoxTakesTheWindowsBoxTitle)
{
    QWidget window;
    setBoxTitle(&window, QStringLiteral("TorVincite"));
    QWidget child(&window);
    showError(kMissing, {}, &child);
    EXPECT_EQ(only().title, QStringLiteral("TorVincite"));
    EXPECT_EQ(only().icon, Icon::Critical);
    EXPECT_EQ(only().buttons, Buttons(Button::Ok));
}

// The button answered by the service comes back from showError unchanged.
TEST_F(ErrorBoxTest, AnswersWithTheButtonChosen)
{
    m_messages->answerBox(Button::Retry);
    EXPECT_EQ(showError(kMissing, {.buttons = Button::Retry | Button::Cancel}), Button::Retry);
}
