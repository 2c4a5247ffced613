/*
 * Tests verifyFile on signatures made by the openssl tool, and on one made by signFile for an
 * empty file. A parameterised suite spoils one thing at a time (the file, the signature or the
 * key) and checks that the expected status and a reason are given.
 */
#include "SigningTest.h"

#include "updater/signing/ReleaseSigner.h"
#include "updater/signing/SignatureCheck.h"

#include <QFile>

#include <functional>

using updater::signing::signFile;
using updater::signing::Verification;
using updater::signing::verifyFile;

namespace {

class SignatureCheck : public SigningTest {
public:
    // Each test starts from a valid case: a release key, its public key line, a short list file
    // and the signature beside it.
    void SetUp() override
    {
        SigningTest::SetUp();
        key = makeKey(QStringLiteral("release"));
        publicKey = publicKeyLine(key);
        file = writeFile(QStringLiteral("Aggiornamenti.txt"), "bin\\Tidewell.exe,|30912345,-1234567\r\n");
        opensslSign(key, file);
    }

    // Ways to spoil the check.
    void truncateSignature(int size)
    {
        // Resizing cuts the signature to size bytes, 0 included.
        QFile signature(file + QStringLiteral(".sig"));
        ASSERT_TRUE(signature.resize(size));
    }
    void appendToSignature()
    {
        // Appending one byte makes the signature 65 bytes long.
        QFile signature(file + QStringLiteral(".sig"));
        ASSERT_TRUE(signature.open(QIODevice::Append));
        signature.write("x");
    }
    void signAnotherFile()
    {
        const QString other = writeFile(QStringLiteral("other.txt"), "something else");
        opensslSign(key, other);
        // QFile::copy does not overwrite, so the old signature is removed first. The copy is a
        // valid 64-byte signature, only of other content.
        QFile::remove(file + QStringLiteral(".sig"));
        ASSERT_TRUE(QFile::copy(other + QStringLiteral(".sig"), file + QStringLiteral(".sig")));
    }
    void signWithAnotherKey()
    {
        // Signs the file with a second key, so publicKey no longer matches its signature.
        opensslSign(makeKey(QStringLiteral("stranger")), file);
    }
    void useAnEcKey()
    {
        const QString ec = path(QStringLiteral("ec.pem"));
        // A P-256 EC key gives a well-formed DER public key of the wrong type, which the check
        // must refuse as BadKey.
        ASSERT_EQ(runTool(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                                                      QStringLiteral("EC"), QStringLiteral("-pkeyopt"),
                                                      QStringLiteral("ec_paramgen_curve:P-256"),
                                                      QStringLiteral("-out"), ec})
                      .exitCode,
                  0);
        publicKey = publicKeyLine(ec);
    }

    QString key;
    QString publicKey;
    QString file;
};

TEST_F(SignatureCheck, AFileSignedByOpensslIsVerified)
{
    const Verification result = verifyFile(file, publicKey);
    EXPECT_TRUE(result.verified()) << result.reason.toStdString();
    EXPECT_EQ(result.status, Verification::Verified);
    EXPECT_TRUE(result.reason.isEmpty());
}

TEST_F(SignatureCheck, ALargeFileIsVerified)
{
    // 8 << 20 gives 8 MiB of 'x', all of which goes through the mapping at once.
    const QString large = writeFile(QStringLiteral("Tidewell.zip"), QByteArray(8 << 20, 'x'));
    opensslSign(key, large);
    EXPECT_TRUE(verifyFile(large, publicKey).verified());
}

TEST_F(SignatureCheck, AnEmptyFileIsSignedAndVerified)
{
    // openssl pkeyutl refuses an empty input; the signature is Ed25519's all the same.
    const QString empty = writeFile(QStringLiteral("vuoto.txt"), QByteArray());
    QFile pem(key);
    ASSERT_TRUE(pem.open(QIODevice::ReadOnly));
    const QByteArray signature = signFile(empty, pem.readAll());
    ASSERT_EQ(signature.size(), 64);
    writeFile(QStringLiteral("vuoto.txt.sig"), signature);
    EXPECT_TRUE(verifyFile(empty, publicKey).verified());
    // Rewriting the content after signing makes the same signature fail.
    writeFile(QStringLiteral("vuoto.txt"), "x");
    EXPECT_FALSE(verifyFile(empty, publicKey).verified());
}

TEST_F(SignatureCheck, TheSignatureMayLieElsewhere)
{
    // After the move nothing lies at file + ".sig", so the one-argument form finds no signature
    // and reports Unreadable.
    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".sig"), path(QStringLiteral("download.sig"))));
    EXPECT_TRUE(verifyFile(file, path(QStringLiteral("download.sig")), publicKey).verified());
    EXPECT_EQ(verifyFile(file, publicKey).status, Verification::Unreadable);
}

// ---- never verified -----------------------------------------------------------

struct Spoiled {
    // Names the generated test case, and is all that PrintTo shows.
    const char* name;
    std::function<void(SignatureCheck&)> spoil;
    // The status the check must report after spoil has run.
    Verification::Status status;
};

// gtest prints a parameter through PrintTo when one is found, here by its name only.
void PrintTo(const Spoiled& c, std::ostream* os)
{
    *os << c.name;
}

class SpoiledChecks : public SignatureCheck, public ::testing::WithParamInterface<Spoiled> {};

TEST_P(SpoiledChecks, AreNotVerifiedAndSayWhy)
{
    // Spoiling runs after SetUp, so it always acts on the valid case.
    GetParam().spoil(*this);
    const Verification result = verifyFile(file, publicKey);
    EXPECT_FALSE(result.verified());
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_FALSE(result.reason.isEmpty());
}

// Each case's name becomes the test's suffix, as in
// Signing/SpoiledChecks.AreNotVerifiedAndSayWhy/ChangedFile. An empty signature is Invalid, not
// Unreadable, because its file still exists.
INSTANTIATE_TEST_SUITE_P(
    Signing, SpoiledChecks,
    ::testing::Values(
        Spoiled{"ChangedFile", [](SignatureCheck& check) { check.flipByte(check.file, 10); }, Verification::Invalid},
        Spoiled{"ChangedSignature", [](SignatureCheck& check) { check.flipByte(check.file + QStringLiteral(".sig"), 40); },
                Verification::Invalid},
        Spoiled{"Signature63Bytes", [](SignatureCheck& check) { check.truncateSignature(63); },
                Verification::Invalid},
        Spoiled{"Signature65Bytes", [](SignatureCheck& check) { check.appendToSignature(); },
                Verification::Invalid},
        Spoiled{"EmptySignature", [](SignatureCheck& check) { check.truncateSignature(0); },
                Verification::Invalid},
        Spoiled{"SignatureOfAnotherFile", [](SignatureCheck& check) { check.signAnotherFile(); },
                Verification::Invalid},
        Spoiled{"SignedWithAnotherKey", [](SignatureCheck& check) { check.signWithAnotherKey(); },
                Verification::Invalid},
        Spoiled{"MissingSignature", [](SignatureCheck& check) { QFile::remove(check.file + QStringLiteral(".sig")); },
                Verification::Unreadable},
        Spoiled{"MissingFile", [](SignatureCheck& check) { QFile::remove(check.file); }, Verification::Unreadable},
        Spoiled{"KeyNotBase64", [](SignatureCheck& check) { check.publicKey = QStringLiteral("non è una chiave!"); },
                Verification::BadKey},
        Spoiled{"KeyEmpty", [](SignatureCheck& check) { check.publicKey.clear(); }, Verification::BadKey},
        Spoiled{"KeyCut", [](SignatureCheck& check) { check.publicKey.chop(8); }, Verification::BadKey},
        Spoiled{"KeyWithTrailingBytes",
                [](SignatureCheck& check) {
                    // Two zero bytes are appended to the valid DER and the result is encoded
                    // again: the base64 stays valid, but bytes now follow the key.
                    check.publicKey = QString::fromLatin1(
                        (QByteArray::fromBase64(check.publicKey.toLatin1()) + QByteArray(2, '\0')).toBase64());
                },
                Verification::BadKey},
        Spoiled{"KeyOfAnotherKind", [](SignatureCheck& check) { check.useAnEcKey(); },
                Verification::BadKey}),
    [](const ::testing::TestParamInfo<Spoiled>& param) { return std::string(param.param.name); });

} // namespace
