/*
 * Table-driven checks of verifyPassword against hashed and plain stored values, plus tests of the
 * stored form, the default iteration count and a tampered hash.
 */
#include "platform/security/PasswordHash.h"

#include <gtest/gtest.h>

using namespace platform::security;

namespace {

struct Case {
    const char* name;
    QString stored;     // "HASH:<text>" stands for hashPassword(text)
    QString typed;
    bool accepted;
    bool needsRehash;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

QString materialise(const QString& stored)
{
    // 1000 iterations instead of the default 100000 keep the table quick; the count travels in the
    // stored value.
    return stored.startsWith(QLatin1String("HASH:")) ? hashPassword(stored.mid(5), 1000) : stored;
}

class PasswordCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(PasswordCheckTest, AcceptsIgnoringCaseAndFlagsPlainRows)
{
    const Case& c = GetParam();
    const PasswordCheck check = verifyPassword(c.typed, materialise(c.stored));
    EXPECT_EQ(check.accepted, c.accepted);
    EXPECT_EQ(check.needsRehash, c.needsRehash);
}

// BadIterations fails parse on a count that is no number, so both texts are compared plainly and
// match after case folding; ShortKey's last part is too short for a 32-byte key, so it too counts
// as plain text and "x" does not match it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordCheckTest,
    ::testing::Values(
        Case{"HashedSameCase", "HASH:Segreto1", "Segreto1", true, false},
        Case{"HashedOtherCase", "HASH:Segreto1", "sEGRETO1", true, false},
        Case{"HashedWrong", "HASH:Segreto1", "Segreto2", false, false},
        Case{"HashedAccentsOtherCase", QString::fromUtf8("HASH:Perché"), QString::fromUtf8("PERCHÉ"), true, false},
        Case{"HashedEmptyPassword", "HASH:", "", true, false},
        Case{"HashedEmptyTyped", "HASH:abc", "", false, false},
        Case{"PlainOtherCase", "Segreto1", "SEGRETO1", true, true},
        Case{"PlainWrong", "Segreto1", "Segreto", false, false},
        Case{"PlainEmptyAcceptsEmpty", "", "", true, false},
        Case{"PlainEmptyRefusesText", "", "x", false, false},
        // Look like a hash but are not one: compared as plain text.
        Case{"BadIterations", "pbkdf2$abc$AAAA$AAAA", "pbkdf2$ABC$aaaa$aaaa", true, true},
        Case{"ShortKey", "pbkdf2$1000$AAAAAAAAAAAAAAAAAAAAAA==$AAAA", "x", false, false}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(PasswordHash, StoredFormCarriesPrefixIterationsAndFreshSalt)
{
    const QString a = hashPassword(QStringLiteral("pwd"), 1234);
    const QString b = hashPassword(QStringLiteral("pwd"), 1234);
    EXPECT_TRUE(a.startsWith(QLatin1String("pbkdf2$1234$")));
    EXPECT_NE(a, b);
    EXPECT_TRUE(isHashed(a));
    EXPECT_FALSE(isHashed(QStringLiteral("pwd")));
    EXPECT_FALSE(isHashed(QString()));
    // With 1234 iterations the form is 12+24+1+44 = 81 characters: "pbkdf2$1234$", 16 salt bytes
    // and 32 key bytes in base64.
    EXPECT_LE(a.size(), 100) << "must fit the operators' password column";
}

TEST(PasswordHash, DefaultIterationsVerify)
{
    const QString stored = hashPassword(QStringLiteral("Admin"));
    // With the default count the form is 83 characters, the prefix "pbkdf2$100000$" being two
    // longer.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2$%1$").arg(kDefaultIterations)));
    EXPECT_TRUE(verifyPassword(QStringLiteral("ADMIN"), stored).accepted);
}

TEST(PasswordHash, TamperedHashIsRefused)
{
    QString stored = hashPassword(QStringLiteral("pwd"), 1000);
    const qsizetype last = stored.lastIndexOf(QLatin1Char('$')) + 1;
    // Changing the key's first base64 character keeps it 32 bytes, so the value still parses and
    // only the key comparison can refuse it.
    stored[last] = stored[last] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    ASSERT_TRUE(isHashed(stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("pwd"), stored).accepted);
}

} // namespace
