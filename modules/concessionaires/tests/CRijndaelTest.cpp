/*
 * Tests CRijndael and CriptaStringa: fixed vectors for each key length, then the data layer's
 * framing, code-book behaviour, password handling, round trips and rejected inputs.
 */
#include "modules/concessionaires/CRijndael.h"
#include "modules/concessionaires/CriptaStringa.h"

#include <gtest/gtest.h>

using torconcessionari::CRijndael;
using torconcessionari::CriptaStringa;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Bytes 0, 1, ..., length - 1.
QByteArray sequence(int length)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char(i);
    return bytes;
}

struct BlockCase {
    const char* name;
    int nk;
    QByteArray key;
    QByteArray plain;
    QByteArray cipher;
};

// gtest prints the case name instead of its bytes.
void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << c.name;
}

class Fips197 : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Fips197, BlockEncryptAndDecrypt)
{
    const BlockCase& c = GetParam();
    CRijndael cipher;
    cipher.gentables();
    // Tables first; block size 4 words with each key length.
    ASSERT_TRUE(cipher.gkey(4, c.nk, c.key));
    QByteArray block = c.plain;
    ASSERT_TRUE(cipher.Encrypt(block));
    EXPECT_EQ(block.toHex(), c.cipher.toHex());
    ASSERT_TRUE(cipher.Decrypt(block));
    EXPECT_EQ(block.toHex(), c.plain.toHex());
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, Fips197,
    ::testing::Values(
        BlockCase{"AppendixB", 4, hex("2b7e151628aed2a6abf7158809cf4f3c"), hex("3243f6a8885a308d313198a2e0370734"),
                  hex("3925841d02dc09fbdc118597196a0b32")},
        BlockCase{"Aes128", 4, sequence(16), hex("00112233445566778899aabbccddeeff"),
                  hex("69c4e0d86a7b0430d8cdb78070b4c55a")},
        BlockCase{"Aes192", 6, sequence(24), hex("00112233445566778899aabbccddeeff"),
                  hex("dda97ca4864cdfe06eaf70a0ec0d7191")},
        BlockCase{"Aes256", 8, sequence(32), hex("00112233445566778899aabbccddeeff"),
                  hex("8ea2b7ca516745bfeafc49904b496089")}),
    [](const ::testing::TestParamInfo<BlockCase>& param) { return std::string(param.param.name); });

TEST(CRijndael, CrossCheckedDataVectors)
{
    CRijndael cipher;
    // Fixed outputs: any change to key setup, framing or byte order changes them.
    EXPECT_EQ(cipher.EncryptData("abc", "secret").toHex().toUpper(),
              QByteArray("1119AF064A00F7E14EB03488A08E9EE26989B98558F2FA88E6E3BC780A42CB37"));
    EXPECT_EQ(CriptaStringa(QStringLiteral("Ciao"), QStringLiteral("chiave")),
              QStringLiteral("788D5B47404F42F24C5D39521B943A4557ED2DEF221EBF74D2724F063BB26424"));
}

TEST(CRijndael, FrameIsTheLengthTheMessageAndZerosToWholeBlocks)
{
    CRijndael cipher;
    // 28 + 4 fills one block; 29 + 4 needs two.
    EXPECT_EQ(cipher.EncryptData(QByteArray(28, 'm'), "p").size(), 32);
    EXPECT_EQ(cipher.EncryptData(QByteArray(29, 'm'), "p").size(), 64);

    QByteArray frame = cipher.EncryptData("12345", "p");
    ASSERT_EQ(frame.size(), 32);
    // The key state of the last data call decrypts the raw block.
    ASSERT_TRUE(cipher.Decrypt(frame));
    EXPECT_EQ(frame, hex("05000000") + QByteArray("12345") + QByteArray(23, '\0'));

    // CriptaStringa: 64 hexadecimal digits for every started block.
    EXPECT_EQ(CriptaStringa(QString(14, QLatin1Char('x')), QStringLiteral("k")).size(), 64);
    // 15 characters are 30 bytes; with 4 they need 64 bytes, i.e. 128 digits.
    EXPECT_EQ(CriptaStringa(QString(15, QLatin1Char('x')), QStringLiteral("k")).size(), 128);
}

TEST(CRijndael, CodeBookGivesEqualBlocksForEqualBlocks)
{
    CRijndael cipher;
    // The 28 'a' fill block 0 after the length, so both 'b' runs fall on blocks 1 and 2.
    QByteArray message = QByteArray(28, 'a') + QByteArray(32, 'b') + QByteArray(32, 'b');
    const QByteArray once = cipher.EncryptData(message, "pwd");
    EXPECT_EQ(once, cipher.EncryptData(message, "pwd"));
    ASSERT_EQ(once.size(), 96);
    EXPECT_EQ(once.mid(32, 32), once.mid(64, 32));
}

struct RoundTrip {
    const char* name;
    QByteArray message;
    QByteArray password;
};

void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.name;
}

class DataRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(DataRoundTrip, DecryptGivesTheMessageBack)
{
    CRijndael cipher;
    const QByteArray sealed = cipher.EncryptData(GetParam().message, GetParam().password);
    EXPECT_EQ(cipher.DecryptData(sealed, GetParam().password), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataRoundTrip,
    ::testing::Values(RoundTrip{"OneByte", "x", "segreto"}, RoundTrip{"WholeBlock", QByteArray(28, 'q'), "k"},
                      RoundTrip{"ThreeBlocks", sequence(90), "k"}, RoundTrip{"EmptyPassword", "testo", ""},
                      RoundTrip{"LongPassword", "testo", QByteArray(50, 'z')},
                      RoundTrip{"BinaryMessage", QByteArray("\0\xff\0", 3), "k"}),
    [](const ::testing::TestParamInfo<RoundTrip>& param) { return std::string(param.param.name); });

TEST(CRijndael, OnlyTheFirst32PasswordBytesCount)
{
    CRijndael cipher;
    const QByteArray base(32, 'p');
    // Bytes past 32 are cut, short passwords are zero-padded, and one changed byte changes the
    // result.
    EXPECT_EQ(cipher.EncryptData("m", base + "tail"), cipher.EncryptData("m", base + "other"));
    EXPECT_EQ(cipher.EncryptData("m", "abc"), cipher.EncryptData("m", QByteArray("abc") + QByteArray(29, '\0')));
    EXPECT_NE(cipher.EncryptData("m", "abc"), cipher.EncryptData("m", "abd"));
}

// A frame whose stored length is given, sealed under password "k".
QByteArray sealedFrame(qint32 storedLength, int blocks)
{
    CRijndael cipher;
    // The key state for "k", reused to seal a hand-made frame.
    cipher.EncryptData("x", "k"); // sets the key state
    QByteArray frame(32 * blocks, '\0');
    for (int i = 0; i < 4; ++i)
        frame[i] = char(quint32(storedLength) >> (8 * i));
    for (int at = 0; at < frame.size(); at += 32) {
        QByteArray block = frame.mid(at, 32);
        cipher.Encrypt(block);
        frame.replace(at, 32, block);
    }
    return frame;
}

struct BadInput {
    const char* name;
    QByteArray input;
    QByteArray password;
};

void PrintTo(const BadInput& c, std::ostream* os)
{
    *os << c.name;
}

class DecryptBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(DecryptBadInput, GivesAnEmptyResult)
{
    CRijndael cipher;
    EXPECT_TRUE(cipher.DecryptData(GetParam().input, GetParam().password).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecryptBadInput,
    ::testing::Values(BadInput{"ThirtyThreeBytes", QByteArray(33, 'x'), "k"}, BadInput{"Empty", QByteArray(""), "k"},
                      BadInput{"NullPassword", sealedFrame(1, 1), QByteArray()},
                      BadInput{"StoredLengthZero", sealedFrame(0, 1), "k"},
                      BadInput{"StoredLengthNegative", sealedFrame(-5, 1), "k"},
                      BadInput{"StoredLengthPastTheFrame", sealedFrame(29, 1), "k"}),
    [](const ::testing::TestParamInfo<BadInput>& param) { return std::string(param.param.name); });

TEST(CRijndael, TheLongestStoredLengthIsTheWholeFrame)
{
    CRijndael cipher;
    // 28 = 32 - 4 is the largest length accepted.
    EXPECT_EQ(cipher.DecryptData(sealedFrame(28, 1), "k"), QByteArray(28, '\0'));
}

TEST(CRijndael, EmptyMessageOrMissingPasswordEncryptToNothing)
{
    CRijndael cipher;
    EXPECT_TRUE(cipher.EncryptData(QByteArray(), "k").isEmpty());
    EXPECT_TRUE(cipher.EncryptData(QByteArray(""), "k").isEmpty());
    EXPECT_TRUE(cipher.EncryptData("m", QByteArray()).isEmpty());
    EXPECT_TRUE(CriptaStringa(QString(), QStringLiteral("k")).isEmpty());
}

TEST(CRijndael, AWrongPasswordNeverReadsPastTheFrame)
{
    CRijndael cipher;
    const QByteArray sealed = cipher.EncryptData(QByteArray(60, 'm'), "giusta");
    for (const char* wrong : {"sbagliata", "", "x", "giusta!"})
        EXPECT_LE(cipher.DecryptData(sealed, wrong).size(), sealed.size() - 4) << wrong;
}

TEST(CRijndael, UnsupportedLengthsAreRefused)
{
    CRijndael cipher;
    cipher.gentables();
    // nb = 5 is unsupported, and nk = 8 needs 32 key bytes.
    EXPECT_FALSE(cipher.gkey(5, 4, sequence(32)));
    EXPECT_FALSE(cipher.gkey(4, 8, sequence(16)));
    QByteArray block(8, 'x');
    // gkey never succeeded, so m_nb is still 0.
    EXPECT_FALSE(cipher.Encrypt(block));
}

} // namespace
