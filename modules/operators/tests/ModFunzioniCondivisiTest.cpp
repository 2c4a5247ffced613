/*
 * Tests apostrophe stripping wired as in the registry: a line edit whose textChanged calls
 * TogliApiciTesto, with keys typed one by one or text pasted in one insert. Other tests cover the
 * guards for browsing boxes, the selection and the plain string helper.
 */
#include "modules/operators/ModFunzioniCondivise.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace toroperatori;

namespace {

struct Typing {
    const char* name;
    QString before;
    int caret;          // where the typing starts
    QString typed;      // keys, or inserted at once when pasted
    bool pasted;
    QString after;
    int caretAfter;
};

// Lets gtest print a failing case by its name.
void PrintTo(const Typing& t, std::ostream* os)
{
    *os << t.name;
}

class ApostrophesAsTyped : public ::testing::TestWithParam<Typing> {};

TEST_P(ApostrophesAsTyped, AreRemovedAndTheCaretStays)
{
    const Typing& t = GetParam();
    QLineEdit box;
    box.setText(t.before);
    QObject::connect(&box, &QLineEdit::textChanged, &box, [&box] { TogliApiciTesto(&box); });
    box.setCursorPosition(t.caret);
    if (t.pasted)
        box.insert(t.typed);
    else
        QTest::keyClicks(&box, t.typed);
    EXPECT_EQ(box.text(), t.after);
    EXPECT_EQ(box.cursorPosition(), t.caretAfter);
}

// In "InTheMiddle" the apostrophe typed at 1 gives "d'ang" with the caret at 2. The apostrophe's
// index 1 plus 1 equals the caret, so the caret steps back to 1. In "PastedAtTheStart", "'o'mario"
// has the caret at 3 and its first apostrophe at 0, so the caret stays at 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApostrophesAsTyped,
    ::testing::Values(Typing{"AtTheEnd", "ros", 3, "'", false, "ros", 3},
                      Typing{"InTheMiddle", "dang", 1, "'", false, "dang", 1},
                      Typing{"AWordWithOne", "", 0, "d'ang", false, "dang", 4},
                      Typing{"PastedWithSeveral", "ab", 2, "x'y'z'", true, "abxyz", 5},
                      Typing{"PastedAtTheStart", "mario", 0, "'o'", true, "omario", 3},
                      Typing{"CaretMarkKept", "a", 1, "^b", false, "a^b", 3}),
    [](const ::testing::TestParamInfo<Typing>& param) { return std::string(param.param.name); });

TEST(TogliApiciTesto, AStoredCodeShownWhileBrowsingKeepsItsApostrophes)
{
    for (const bool readOnly : {false, true}) {
        QLineEdit box;
        // With false the box is disabled but editable, and with true it is enabled but read-only,
        // so each guard is exercised alone.
        box.setEnabled(readOnly);
        box.setReadOnly(readOnly);
        QObject::connect(&box, &QLineEdit::textChanged, &box, [&box] { TogliApiciTesto(&box); });
        box.setText(QStringLiteral("d'amico"));
        EXPECT_EQ(box.text(), QStringLiteral("d'amico")) << readOnly;
    }
}

TEST(TogliApiciTesto, TheSelectionLengthIsKept)
{
    QLineEdit box(QStringLiteral("l'abcd"));
    // Removing the apostrophe shifts the text left by one, but the start and length are kept, so
    // the selection now covers "cd".
    box.setSelection(3, 2); // "bc"
    TogliApiciTesto(&box);
    EXPECT_EQ(box.text(), QStringLiteral("labcd"));
    EXPECT_EQ(box.selectionStart(), 3);
    EXPECT_EQ(box.selectedText(), QStringLiteral("cd"));
}

TEST(TogliApici, RemovesEveryApostrophe)
{
    EXPECT_EQ(TogliApici(QStringLiteral("l'o'ro'")), QStringLiteral("loro"));
    EXPECT_EQ(TogliApici(QStringLiteral("senza")), QStringLiteral("senza"));
    EXPECT_EQ(TogliApici(QString()), QString());
}

} // namespace
