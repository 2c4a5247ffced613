/*
 * Runs the built updatesign program as a child process and checks its files, output and exit codes
 * against openssl and sha256sum. The UpdateSign fixture builds on SigningTest and writes a 100
 * 000-byte Tidewell.zip before each test. The tests cover keygen's permissions, its refusal to
 * replace a key and its behaviour on a full disk, and signatures that openssl accepts in both
 * directions. They also cover the refusal to write a signature through a link owned by another
 * user, the exact content of stamp's two files, and verify's exit code for each kind of change.
 */
#include "updater/signing/tests/SigningTest.h"
#include "tests/support/SmallFilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class UpdateSign : public SigningTest {
public:
    // Each call is a separate process, so the exit codes and stderr are what a shell would see.
    ToolRun updatesign(const QStringList& arguments) { return runTool(QStringLiteral(BRX_UPDATESIGN), arguments); }

    void SetUp() override
    {
        SigningTest::SetUp();
        // 100 000 'z' bytes followed by "fine", so flipByte at offset 5000 lands inside the file.
        file = writeFile(QStringLiteral("Tidewell.zip"), QByteArray(100000, 'z') + "fine");
    }

    QString file;
};

TEST_F(UpdateSign, KeygenWritesAPrivateKeyOnlyItsOwnerReadsAndThePublicKeyLine)
{
    const QString folder = path(QStringLiteral("keys"));
    const ToolRun run = updatesign({QStringLiteral("keygen"), folder});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QString privatePem = folder + QStringLiteral("/private.pem");
    // Qt also sets the User bits for the running user, who owns the file. No group or other bits
    // are expected.
    EXPECT_EQ(QFileInfo(privatePem).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // publicKeyLine derives the line from the private key that was written, so stdout and
    // public.key must both match that key.
    const QString line = publicKeyLine(privatePem);
    EXPECT_EQ(QString::fromLatin1(run.out).trimmed(), line);
    QFile publicKey(folder + QStringLiteral("/public.key"));
    ASSERT_TRUE(publicKey.open(QIODevice::ReadOnly));
    // public.key holds the line plus one newline.
    EXPECT_EQ(QString::fromLatin1(publicKey.readAll()), line + QLatin1Char('\n'));
}

TEST_F(UpdateSign, KeygenNeverReplacesAKey)
{
    const QString folder = path(QStringLiteral("keys"));
    ASSERT_EQ(updatesign({QStringLiteral("keygen"), folder}).exitCode, 0);
    QFile privatePem(folder + QStringLiteral("/private.pem"));
    ASSERT_TRUE(privatePem.open(QIODevice::ReadOnly));
    const QByteArray first = privatePem.readAll();
    privatePem.close();

    // A second keygen in the same folder exits 2, and the first key's bytes stay unchanged.
    EXPECT_EQ(updatesign({QStringLiteral("keygen"), folder}).exitCode, 2);
    ASSERT_TRUE(privatePem.open(QIODevice::ReadOnly));
    EXPECT_EQ(privatePem.readAll(), first);
}

// A keygen the disk cannot take leaves no file behind, and one with room then works.
TEST_F(UpdateSign, KeygenOnAFullDiskLeavesNothingAndWorksOnceThereIsRoom)
{
    // A 512 KiB filesystem, filled so that writing the private key runs out of space.
    SmallFilesystem disk(512 * 1024);
    ASSERT_TRUE(disk.isMounted());
    const QString folder = disk.path(QStringLiteral("keys"));
    ASSERT_TRUE(QDir().mkpath(folder));
    disk.fill(0);

    const ToolRun full = updatesign({QStringLiteral("keygen"), folder});
    EXPECT_EQ(full.exitCode, 2);
    // The error names private.pem, the first file written, with the system's text for a full disk.
    EXPECT_TRUE(full.err.contains("private.pem (No space left on device)")) << full.err.toStdString();
    // Hidden and system entries are listed too, so any leftover partial file would fail this
    // check.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());

    // Once there is room, the same folder accepts a key, so nothing left by the failed run blocks
    // it.
    disk.release();
    const ToolRun freed = updatesign({QStringLiteral("keygen"), folder});
    ASSERT_EQ(freed.exitCode, 0) << freed.err.toStdString();
    const QString privatePem = folder + QStringLiteral("/private.pem");
    EXPECT_EQ(QFileInfo(privatePem).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(QString::fromLatin1(freed.out).trimmed(), publicKeyLine(privatePem));
}

TEST_F(UpdateSign, AFileSignedByOpensslPassesVerify)
{
    const QString key = makeKey(QStringLiteral("release"));
    // The tool's verify must accept a signature that openssl made with the same key.
    opensslSign(key, file);
    const ToolRun run = updatesign({QStringLiteral("verify"), publicKeyLine(key), file});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

TEST_F(UpdateSign, AFileSignedByTheToolPassesOpensslVerify)
{
    const QString key = makeKey(QStringLiteral("release"));
    const QString second = writeFile(QStringLiteral("Aggiornamenti.txt"), "lista");
    const ToolRun run = updatesign({QStringLiteral("sign"), key, file, second});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // The signature is exactly 64 bytes, the size the Signature63Bytes case cuts by one.
    EXPECT_EQ(QFileInfo(file + QStringLiteral(".sig")).size(), 64);
    EXPECT_TRUE(opensslVerifies(key, file, file + QStringLiteral(".sig")));
    EXPECT_TRUE(opensslVerifies(key, second, second + QStringLiteral(".sig")));
    // The signature of one file fails for another, so each .sig is bound to its own file.
    EXPECT_FALSE(opensslVerifies(key, second, file + QStringLiteral(".sig")));
}

// Run as root in a folder all can write, the signature's name may hold a link
// another user planted towards a file of the system: the tool does not write it.
TEST_F(UpdateSign, SignNeverWritesThroughALinkAnotherUserPlantedInAStickyFolder)
{
    const QString key = makeKey(QStringLiteral("release"));
    // The link target lives inside the test folder; its content is checked after the run.
    const QString system = writeFile(QStringLiteral("etc/passwd"), "root:x:0:0:root:/root:/bin/bash\n");
    const QString shared = path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(shared));
    // 01777 makes tmp writable by everyone, with the sticky bit set, like a shared temporary
    // folder.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString release = writeFile(QStringLiteral("tmp/x"), "rilascio");
    // x.sig already exists as a link to that file before the tool signs x.
    ASSERT_TRUE(QFile::link(system, release + QStringLiteral(".sig")));
    constexpr uid_t kNobody = 65534;
    // Only the link itself is given to kNobody, so it belongs to another user than the one running
    // the tool. The assert requires this change to succeed.
    ASSERT_EQ(::lchown(QFile::encodeName(release + QStringLiteral(".sig")).constData(), kNobody, gid_t(-1)), 0);

    const ToolRun run = updatesign({QStringLiteral("sign"), key, release});
    EXPECT_EQ(run.exitCode, 2);
    // The refusal must carry the phrase "non viene seguito".
    EXPECT_TRUE(run.err.contains("non viene seguito")) << run.err.toStdString();
    QFile kept(system);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The target keeps its bytes and x.sig is still a link, so the tool neither wrote through the
    // link nor replaced it.
    EXPECT_EQ(kept.readAll(), "root:x:0:0:root:/root:/bin/bash\n");
    EXPECT_TRUE(QFileInfo(release + QStringLiteral(".sig")).isSymLink());
}

TEST_F(UpdateSign, StampNamesTheReleaseAndTheListsHashAndItsArchivesFileEachArchivesHashBothSigned)
{
    const QString key = makeKey(QStringLiteral("release"));
    // stamp does not parse the list; it only hashes it.
    const QString list = writeFile(QStringLiteral("live.tor"), "\\bin\\a b.dll,5,30/05/2014,|30374893,-349466624\r\n");
    const QString archive = writeFile(QStringLiteral("bin/a b.dll.zip"), "archivio di a");
    // Neither the .sig nor the .txt file matches *.zip, so neither is listed; the fixture's
    // Tidewell.zip is.
    writeFile(QStringLiteral("bin/a b.dll.zip.sig"), "firma");
    writeFile(QStringLiteral("Leggimi.txt"), "non un archivio");
    const ToolRun run = updatesign({QStringLiteral("stamp"), key, list, QStringLiteral("12")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const auto contentOf = [](const QString& name) {
        QFile in(name);
        return in.open(QIODevice::ReadOnly) ? in.readAll().toStdString() : std::string("(not readable)");
    };
    // sha256sum of each file as the release maker would check it.
    const auto sha256sum = [](const QString& summed) {
        // Keeps the first 64 characters of sha256sum's output, the hex digest that comes before
        // the file name.
        return runTool(QStringLiteral("sha256sum"), {summed}).out.left(64).toStdString();
    };
    // The stamp is the one line every installed updater reads, whatever the release holds.
    const QString stamp = list + QStringLiteral(".stamp");
    EXPECT_EQ(contentOf(stamp), "12 " + sha256sum(list) + "\n");
    EXPECT_TRUE(opensslVerifies(key, stamp, stamp + QStringLiteral(".sig")));
    // The archives file: the stamp's line, then the archives in their paths' order,
    // below the list's folder.
    const QString archives = list + QStringLiteral(".archivi");
    // "Tidewell.zip" sorts before "bin/a b.dll.zip" because 'T' comes before 'b', and the space
    // inside the path is kept as it is.
    EXPECT_EQ(contentOf(archives), "12 " + sha256sum(list) + "\n" + sha256sum(file) + " Tidewell.zip\n"
                                       + sha256sum(archive) + " bin/a b.dll.zip\n");
    EXPECT_TRUE(opensslVerifies(key, archives, archives + QStringLiteral(".sig")));
}

TEST_F(UpdateSign, AStampNeedsADigitsOnlyReleaseAndAReadableList)
{
    const QString key = makeKey(QStringLiteral("release"));
    const QString list = writeFile(QStringLiteral("live.tor"), "elenco\r\n");
    // Each value breaks the digits-only rule: empty, a minus sign, a letter, a plus sign, a
    // leading space, and 20 digits.
    for (const char* release : {"", "-1", "1a", "+3", " 4", "99999999999999999999"})
        EXPECT_EQ(updatesign({QStringLiteral("stamp"), key, list, QString::fromLatin1(release)}).exitCode, 2) << release;
    // A missing list fails when it is hashed, before anything is written.
    EXPECT_EQ(updatesign({QStringLiteral("stamp"), key, path(QStringLiteral("missing.tor")), QStringLiteral("3")}).exitCode, 2);
    // None of these failures leaves a stamp or an archives file behind.
    for (const char* written : {"live.tor.stamp", "live.tor.archivi", "missing.tor.stamp", "missing.tor.archivi"})
        EXPECT_FALSE(QFile::exists(path(QString::fromLatin1(written)))) << written;
}

// One verify case: a name for the test, the change made after signing, and the exit code expected.
struct VerifyCase {
    const char* name;
    const char* change; // "file", "sig", "sig63", "nosig", "key", "none"
    int exitCode;
};

// Prints only the name, so gtest shows the case's name in failure output rather than the raw
// struct.
void PrintTo(const VerifyCase& c, std::ostream* os)
{
    *os << c.name;
}

class VerifyExitCodes : public UpdateSign, public ::testing::WithParamInterface<VerifyCase> {};

TEST_P(VerifyExitCodes, TellValidNotValidAndFailure)
{
    const VerifyCase& c = GetParam();
    const QString key = makeKey(QStringLiteral("release"));
    // Every case starts from a freshly signed Tidewell.zip and then makes one change.
    ASSERT_EQ(updatesign({QStringLiteral("sign"), key, file}).exitCode, 0);
    QString publicKey = publicKeyLine(key);
    const QString signature = file + QStringLiteral(".sig");
    const QByteArray change(c.change);
    // A changed byte in the file or the signature, or a 63-byte signature, is a readable mismatch
    // (exit 1). A missing signature or a key line the tool cannot use is a failure (exit 2).
    if (change == "file")
        flipByte(file, 5000);
    else if (change == "sig")
        flipByte(signature, 0);
    else if (change == "sig63")
        ASSERT_TRUE(QFile::resize(signature, 63));
    else if (change == "nosig")
        ASSERT_TRUE(QFile::remove(signature));
    else if (change == "key")
        publicKey = QStringLiteral("MCowBQYDK2VwAyEA");

    EXPECT_EQ(updatesign({QStringLiteral("verify"), publicKey, file}).exitCode, c.exitCode);
}

// The last argument names each instance after its case, such as .../CorruptKey.
INSTANTIATE_TEST_SUITE_P(
    Signing, VerifyExitCodes,
    ::testing::Values(VerifyCase{"Valid", "none", 0}, VerifyCase{"OneByteOfTheFile", "file", 1},
                      VerifyCase{"OneByteOfTheSignature", "sig", 1}, VerifyCase{"Signature63Bytes", "sig63", 1},
                      VerifyCase{"MissingSignature", "nosig", 2}, VerifyCase{"CorruptKey", "key", 2}),
    [](const ::testing::TestParamInfo<VerifyCase>& param) { return std::string(param.param.name); });

TEST_F(UpdateSign, WrongUsageAndUnreadableFilesExit2)
{
    const QString key = makeKey(QStringLiteral("release"));
    // No arguments, and too few arguments for verify or for sign, all end in usage() with exit
    // code 2.
    EXPECT_EQ(updatesign({}).exitCode, 2);
    EXPECT_EQ(updatesign({QStringLiteral("verify"), publicKeyLine(key)}).exitCode, 2);
    EXPECT_EQ(updatesign({QStringLiteral("sign"), key}).exitCode, 2);
    // A file to sign that does not exist is an I/O failure, also exit code 2.
    EXPECT_EQ(updatesign({QStringLiteral("sign"), key, path(QStringLiteral("missing.zip"))}).exitCode, 2);
    // The archive passed as the key is readable but is not a key. Signing fails and no .sig is
    // written.
    EXPECT_EQ(updatesign({QStringLiteral("sign"), file, file}).exitCode, 2); // not a key
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".sig")));
}

} // namespace
