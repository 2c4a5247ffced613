/*
 * Tests the installation key file in a temporary program folder: it is created once with
 * owner-only or hall-group permissions, never replaced, found regardless of letter case, reported
 * clearly when missing, and able to open what it sealed.
 */
#include "platform/errors/Error.h"
#include "platform/secrets/InstallationKey.h"
#include "platform/secrets/SecretText.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::secrets;

namespace {

class InstallationKeyTest : public TempDirTest {
protected:
    // Empty when the file cannot be opened, so the comparisons below fail instead of stopping the
    // test.
    QByteArray keyFileBytes() const
    {
        QFile file(path(QStringLiteral("Parametri/Secrets.key")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(InstallationKeyTest, MadeOnceReadableOnlyByTheInstallation)
{
    EXPECT_EQ(ensureKeyFile(path()), KeyFileOutcome::Created);
    const QString file = path(QStringLiteral("Parametri/Secrets.key"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    // Owner read/write, at most the group's read; nothing for others.
    EXPECT_EQ(info.st_mode & 0777 & ~0040u, 0600u);
    const QByteArray first = keyFileBytes();
    EXPECT_EQ(QByteArray::fromBase64(first.trimmed()).size(), SecretKey::kBytes);

    // A second call must report the file as there and leave its bytes untouched.
    EXPECT_EQ(ensureKeyFile(path()), KeyFileOutcome::AlreadyThere);
    EXPECT_EQ(keyFileBytes(), first);
    EXPECT_EQ(readInstallationKey(path()).bytes(), QByteArray::fromBase64(first.trimmed()));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(path(QStringLiteral("Parametri"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Secrets.key")});
}

// The key follows the installation's rule for its private files: the hall's
// group (the one Installazione.ini is readable by) may read it, nobody else; with
// no hall group, its owner alone, whatever the group of Parametri/.
struct KeyAccessCase {
    const char* name;
    bool hallGroup;
};

void PrintTo(const KeyAccessCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyAccess : public InstallationKeyTest, public ::testing::WithParamInterface<KeyAccessCase> {};

TEST_P(KeyAccess, FollowsTheInstallationsRule)
{
    // The settings file is given this group so the key can be checked to take it on.
    constexpr gid_t HallGroup = 4242;
    const QString settings = writeFile(QStringLiteral("Parametri/Installazione.ini"), "[Varello]\n");
    const QByteArray native = QFile::encodeName(settings);
    ASSERT_EQ(::chown(native.constData(), uid_t(-1), HallGroup), 0);
    // 0640 marks an installation with a hall group, 0600 one without.
    ASSERT_EQ(::chmod(native.constData(), GetParam().hallGroup ? 0640 : 0600), 0);

    ASSERT_EQ(ensureKeyFile(path()), KeyFileOutcome::Created);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("Parametri/Secrets.key"))).constData(), &info), 0);
    // With a hall group the key gets the group's read bit and its gid; without one it stays with
    // its owner alone.
    if (GetParam().hallGroup) {
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(info.st_gid, HallGroup);
    } else {
        EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
}

INSTANTIATE_TEST_SUITE_P(Installations, KeyAccess,
                         ::testing::Values(KeyAccessCase{"WithoutHallGroup", false},
                                           KeyAccessCase{"WithHallGroup", true}),
                         [](const ::testing::TestParamInfo<KeyAccessCase>& param) { return std::string(param.param.name); });

TEST_F(InstallationKeyTest, AnyFileOfThatNameIsNeverReplaced)
{
    // A lower-case folder and an upper-case name: ensureKeyFile must find this file and not create
    // Parametri beside it.
    writeFile(QStringLiteral("parametri/SECRETS.KEY"), "non una chiave");
    EXPECT_EQ(ensureKeyFile(path()), KeyFileOutcome::AlreadyThere);
    QFile file(path(QStringLiteral("parametri/SECRETS.KEY")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("non una chiave"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Parametri"))));
    // The content is not a base64 key, so reading it fails.
    EXPECT_THROW(readInstallationKey(path()), platform::Error);
}

TEST_F(InstallationKeyTest, AMissingKeyIsAClearError)
{
    try {
        readInstallationKey(path());
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        // Checked by number and by the file name in the message, so the failure says which file to
        // look for.
        EXPECT_EQ(e.number(), platform::Error::FileNotFound);
        EXPECT_TRUE(e.description().contains(QLatin1String("Secrets.key"))) << e.description().toStdString();
    }
}

TEST_F(InstallationKeyTest, TheKeyReadBackOpensWhatItSealed)
{
    // Two separate reads of the file must yield the same key.
    ensureKeyFile(path());
    const QString stored = encryptSecret(QStringLiteral("Segreto"), readInstallationKey(path()));
    EXPECT_EQ(decryptSecret(stored, readInstallationKey(path())), QStringLiteral("Segreto"));
}

} // namespace
