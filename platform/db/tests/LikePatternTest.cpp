// Like in a recordset's find and filter: by code point, without regard to
// case, with no limit on the pattern's length.
#include "platform/db/LikePattern.h"
#include "platform/db/Recordset.h"
#include "platform/db/tests/DbTestFixture.h"

using namespace platform::db;

namespace {

// One pattern, one text, and whether the pattern must match.
struct LikeCase {
    const char* pattern; // UTF-8
    const char* text;
    bool matches;
};

// Both * and % stand for any run of characters, and both ? and _ for exactly one; dots, brackets
// and backslashes match as written.
const LikeCase kCases[] = {
    {"v*", "Verdi", true},
    {"%oss%", "Rossi", true},
    {"r?ss_", "ROSSI", true},
    {"r?ss", "Rossi", false},
    {"*", "", true},
    {"?", "", false},
    {"a**b", "ab", true},
    {"*a*b*c", "xaxbxxc", true},
    {"*a*b*c", "xaxbxxcx", false},
    {"àb*", "ÀBC", true},
    {"*.*", "file.txt", true},
    {"[a]*", "[a]x", true},
    {"\\*", "\\xyz", true},
    // outside the BMP: one character each
    {"\xF0\x9F\x98\x80*", "\xF0\x9F\x98\x80 ciao", true},
    {"?", "\xF0\x9F\x98\x80", true},
    {"??", "\xF0\x9F\x98\x80", false},
    {"a?c", "a\xF0\x9F\x98\x80" "c", true},
    {"*\xF0\x9F\x98\x80", "saluti \xF0\x9F\x98\x80", true},
    {"*\xF0\x9F\x98\x81", "saluti \xF0\x9F\x98\x80", false},
};

TEST(LikePattern, MatchesByCodePointWithoutRegardToCase)
{
    for (const LikeCase& c : kCases) {
        SCOPED_TRACE(c.pattern);
        // Both traces are kept so that a failure names the pattern and the text.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LikePattern(QString::fromUtf8(c.pattern)).matches(QString::fromUtf8(c.text)), c.matches);
    }
}

TEST(LikePattern, AnyLengthOfPatternMatches)
{
    // A text of 200,001 characters: 200,000 a's and a closing b.
    const QString text = QString(200000, u'a') + u'b';
    EXPECT_TRUE(LikePattern(u'*' + text).matches(text));
    // The 100,000 question marks take one character each, leaving 100,001 for the star.
    EXPECT_TRUE(LikePattern(QString(100000, u'?') + u'*').matches(text));
    // The pattern is one character longer than the text, so it cannot match.
    EXPECT_FALSE(LikePattern(text + u'c').matches(text));
    // Several stars over a long run of a's must still settle on the final b.
    EXPECT_TRUE(LikePattern(QStringLiteral("*a*a*a*a*a*a*b")).matches(text));
}

class LikeRecordsetTest : public EngineTest {};

TEST_P(LikeRecordsetTest, FindAndFilterMatchTextOutsideTheBmpAndLongPatterns)
{
    db->execute(QStringLiteral("create table Note (id counter primary key, Testo memo)"));
    const QString smile = QString::fromUtf8("Grazie \xF0\x9F\x98\x80!");
    // a memo on MariaDB is TEXT (65,535 bytes), the type map's
    const QString longText = QString(GetParam() == Engine::Access ? 70000 : 65000, u'x') + QStringLiteral("fine");
    for (const QString& t : {QStringLiteral("altro"), smile, longText})
        db->execute(QStringLiteral("insert into Note (Testo) values (?)"), {t});
    auto rs = db->openRecordset(QStringLiteral("select * from Note order by id"));

    // find moves to the first matching row, so text() then reads the smile row.
    EXPECT_TRUE(rs->find(QStringLiteral("Testo"), Compare::Like, QString::fromUtf8("*\xF0\x9F\x98\x80*")));
    EXPECT_EQ(rs->text(QStringLiteral("Testo")), smile);
    rs->setFilter(QStringLiteral("Testo"), Compare::Like, QString::fromUtf8("grazie ??"));
    EXPECT_EQ(rs->recordCount(), 1);
    // With no wildcards, the long text used as a pattern matches only itself.
    rs->setFilter(QStringLiteral("Testo"), Compare::Like, longText);
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->text(QStringLiteral("Testo")), longText);
}

INSTANTIATE_TEST_SUITE_P(Engines, LikeRecordsetTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);

} // namespace
