#include "platform/errors/Error.h"
#include "platform/secrets/InstallationKey.h"
#include "platform/secrets/SecretText.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform::secrets;

namespace {

class InstallationKeyTest : public TempDirTest {
protected:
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

    EXPECT_EQ(ensureKeyFile(path()), KeyFileOutcome::AlreadyThere);
    EXPECT_EQ(keyFileBytes(), first);
    EXPECT_EQ(readInstallationKey(path()).bytes(), QByteArray::fromBase64(first.trimmed()));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(path(QStringLiteral("Parametri"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Secrets.key")});
}

TEST_F(InstallationKeyTest, AnyFileOfThatNameIsNeverReplaced)
{
    writeFile(QStringLiteral("parametri/SECRETS.KEY"), "non una chiave");
    EXPECT_EQ(ensureKeyFile(path()), KeyFileOutcome::AlreadyThere);
    QFile file(path(QStringLiteral("parametri/SECRETS.KEY")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("non una chiave"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Parametri"))));
    EXPECT_THROW(readInstallationKey(path()), platform::Error);
}

TEST_F(InstallationKeyTest, AMissingKeyIsAClearError)
{
    try {
        readInstallationKey(path());
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), platform::Error::FileNotFound);
        EXPECT_TRUE(e.description().contains(QLatin1String("Secrets.key"))) << e.description().toStdString();
    }
}

TEST_F(InstallationKeyTest, TheKeyReadBackOpensWhatItSealed)
{
    ensureKeyFile(path());
    const QString stored = encryptSecret(QStringLiteral("Segreto"), readInstallationKey(path()));
    EXPECT_EQ(decryptSecret(stored, readInstallationKey(path())), QStringLiteral("Segreto"));
}

} // namespace
