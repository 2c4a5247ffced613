/*
 * Checks that oneLine replaces each character that could break a line, or reorder or hide its
 * text, with one blank, and leaves ordinary and accented letters alone.
 */
#include "platform/text/OneLine.h"

#include <gtest/gtest.h>

namespace {

using platform::text::oneLine;

struct OneLineCase {
    const char16_t* text;
    const char16_t* line;
};

// Printed as UTF-8 hex because the inputs hold control and bidi characters that would garble the
// test log.
void PrintTo(const OneLineCase& c, std::ostream* os) { *os << QString::fromUtf16(c.text).toUtf8().toHex().toStdString(); }

class OneLineTest : public ::testing::TestWithParam<OneLineCase> {};

TEST_P(OneLineTest, WhatWouldBreakOrTurnTheLineBecomesABlank)
{
    EXPECT_EQ(oneLine(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().line));
}

// Each offending character becomes exactly one blank. CR LF gives two blanks. ESC becomes a blank
// while "[2J" stays as plain text. A surrogate pair counts as one character, so an emoji survives
// whole.
INSTANTIATE_TEST_SUITE_P(
    Texts, OneLineTest,
    ::testing::Values(OneLineCase{u"C1 (2 volte)", u"C1 (2 volte)"},
                      OneLineCase{u"A\r\nB", u"A  B"},
                      OneLineCase{u"A\tB\x1b[2J\x7f", u"A B [2J "},
                      OneLineCase{u"A\u2028B\u2029C\u0085D", u"A B C D"},
                      // right-to-left override, zero-width joiner, byte order mark
                      OneLineCase{u"A\u202eB\u200dC\ufeffD", u"A B C D"},
                      // a format character beyond the first plane is one blank; other
                      // characters there stay whole
                      OneLineCase{u"A\U000E0001B\U0001F600C", u"A B\U0001F600C"},
                      OneLineCase{u"Perché è così", u"Perché è così"}));

} // namespace
