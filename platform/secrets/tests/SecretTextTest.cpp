/*
 * Tests the stored form of secrets: round trips of several texts with their exact stored length, a
 * fresh nonce per call, plain values passed through, the limit for a text(255) column, and that
 * each kind of damage or a wrong key gives an error and never a text.
 */
#include "platform/errors/Error.h"
#include "platform/secrets/SecretText.h"

#include <gtest/gtest.h>

using namespace platform::secrets;

namespace {

// A fixed key made of one repeated byte, so different fills give different keys.
SecretKey keyOf(char fill)
{
    return SecretKey(QByteArray(SecretKey::kBytes, fill));
}

class SecretRoundTrip : public ::testing::TestWithParam<QString> {};

TEST_P(SecretRoundTrip, StoredWithThePrefixAndReadBack)
{
    const SecretKey key = keyOf('k');
    const QString stored = encryptSecret(GetParam(), key);
    EXPECT_TRUE(stored.startsWith(QLatin1String("aes256gcm$"))) << stored.toStdString();
    EXPECT_TRUE(isEncrypted(stored));
    if (!GetParam().isEmpty()) {
        // Skipped for the empty text, which every string contains.
        EXPECT_FALSE(stored.contains(GetParam()));
    }
    EXPECT_EQ(stored.size(), storedLength(int(GetParam().toUtf8().size())));
    EXPECT_EQ(decryptSecret(stored, key), GetParam());
}

// The empty text, an ASCII one, one with multi-byte UTF-8 characters, and 155 characters, the
// longest that fits text(255).
INSTANTIATE_TEST_SUITE_P(Texts, SecretRoundTrip,
                         ::testing::Values(QString(), QStringLiteral("Segreto"), QString::fromUtf8("pàsswòrd €"),
                                           QString(155, QLatin1Char('x'))));

TEST(SecretText, EveryEncryptionHasItsOwnNonce)
{
    const SecretKey key = keyOf('k');
    EXPECT_NE(encryptSecret(QStringLiteral("abc"), key), encryptSecret(QStringLiteral("abc"), key));
}

TEST(SecretText, APlainValueReadsAsItIs)
{
    EXPECT_FALSE(isEncrypted(QStringLiteral("vecchia")));
    EXPECT_EQ(decryptSecret(QStringLiteral("vecchia"), keyOf('k')), QStringLiteral("vecchia"));
    EXPECT_EQ(decryptSecret(QString(), keyOf('k')), QString());
}

TEST(SecretText, WhatFitsTextOf255)
{
    EXPECT_EQ(maxPlainBytes(255), 155);
    EXPECT_LE(storedLength(155), 255);
    EXPECT_GT(storedLength(156), 255);
    // Ten characters hold only the prefix, with no room for nonce and tag.
    EXPECT_EQ(maxPlainBytes(10), 0);
}

struct Damage {
    const char* name;
    QString (*apply)(const QString& stored);
};

void PrintTo(const Damage& d, std::ostream* os)
{
    *os << d.name;
}

class SecretDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(SecretDamage, IsAClearErrorNeverAText)
{
    const QString stored = GetParam().apply(encryptSecret(QStringLiteral("Segreto"), keyOf('k')));
    try {
        const QString text = decryptSecret(stored, keyOf('k'));
        ADD_FAILURE() << "read " << text.toStdString();
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("non si può leggere"))) << e.description().toStdString();
    }
}

// TagCut leaves 40 of 48 base64 characters, 30 bytes that still decode but no longer end with the
// right tag; TooShort decodes to 3 bytes and PrefixOnly to none, both under the 28 needed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecretDamage,
    ::testing::Values(
        Damage{"OneByteChanged",
               [](const QString& s) {
                   // Byte 14 lies in the ciphertext, just after the 12-byte nonce; flipping one
                   // bit must fail the tag check.
                   QByteArray raw = QByteArray::fromBase64(s.mid(10).toLatin1());
                   raw[14] = char(raw[14] ^ 1);
                   return QStringLiteral("aes256gcm$") + QString::fromLatin1(raw.toBase64());
               }},
        Damage{"TagCut", [](const QString& s) { return s.left(s.size() - 8); }},
        Damage{"NotBase64", [](const QString&) { return QStringLiteral("aes256gcm$***"); }},
        Damage{"TooShort", [](const QString&) { return QStringLiteral("aes256gcm$AAAA"); }},
        Damage{"PrefixOnly", [](const QString&) { return QStringLiteral("aes256gcm$"); }}),
    [](const ::testing::TestParamInfo<Damage>& param) { return std::string(param.param.name); });

TEST(SecretText, AnotherInstallationsKeyDoesNotOpenIt)
{
    const QString stored = encryptSecret(QStringLiteral("Segreto"), keyOf('k'));
    // The same sealed value under another key must fail authentication.
    EXPECT_THROW(decryptSecret(stored, keyOf('j')), platform::Error);
}

TEST(SecretKey, HoldsExactly32Bytes)
{
    EXPECT_THROW(SecretKey(QByteArray(31, 'x')), platform::Error);
    // Two generated keys must differ, so the bytes come from the generator rather than a constant.
    EXPECT_NE(SecretKey::generate().bytes(), SecretKey::generate().bytes());
}

} // namespace
