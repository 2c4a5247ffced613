// A whole file written onto a disk that is full, fills up meanwhile or is read-only,
// over another user's file, and through links.
#include "platform/paths/WholeFile.h"
#include "tests/support/SmallFilesystem.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform::paths;

namespace {

// Reads a whole file, or returns "(missing)" when it cannot be opened, so a vanished target fails
// with readable output instead of matching empty content.
QByteArray contentOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Mask 07777 keeps the setuid, setgid and sticky bits, so a stray special bit fails the
// comparison. A failed stat is reported with the path and yields mode 0.
mode_t modeOf(const QString& file)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
    return st.st_mode & 07777;
}

// The system's text for an errno, in the local encoding; writeWholeFile must report exactly this.
QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// From the switch below, Full is fill(0). FillsDuringTheWrite is fill(16 KiB), and its rows then
// write 64 KiB. ReadOnly marks the filesystem read-only without filling it.
enum class Disk { Full, FillsDuringTheWrite, ReadOnly };

// One disk row: newSize bytes of new content, and the errno whose text must come back as the
// failure.
struct DiskCase {
    const char* name;
    Disk disk;
    qint64 newSize;
    bool streamed; // many small writes through the device rather than one
    int error;
};

void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

class WholeFileOnSmallDisk : public ::testing::TestWithParam<DiskCase> {};

// Each row first writes a 1786-byte old file on a 512 KiB filesystem, then spoils the disk and
// tries to replace the file. The write must fail, give the system's reason, keep the old content,
// and leave no temporary file behind.
TEST_P(WholeFileOnSmallDisk, KeepsTheOldFileAndGivesTheSystemsReason)
{
    const DiskCase& c = GetParam();
    SmallFilesystem fs(512 * 1024);
    ASSERT_TRUE(fs.isMounted());
    const QString target = fs.path(QStringLiteral("Installazione.ini"));
    const QByteArray old(1786, 'o');
    ASSERT_TRUE(writeWholeFile(target, old));
    switch (c.disk) {
    case Disk::Full:
        fs.fill(0);
        break;
    case Disk::FillsDuringTheWrite:
        fs.fill(16 * 1024);
        break;
    case Disk::ReadOnly:
        fs.setReadOnly(true);
        break;
    }

    const QByteArray content(int(c.newSize), 'n');
    QString why;
    bool written = false;
    // The streamed path ignores each write's result. commit alone must report the failure, and
    // failure() must give its reason.
    if (c.streamed) {
        WholeFile out(target);
        // When open fails, commit is still called and must return false.
        if (out.open(QIODevice::WriteOnly)) {
            for (qint64 at = 0; at < content.size(); at += 100)
                out.write(content.mid(at, 100));
        }
        written = out.commit();
        why = out.failure();
    } else {
        written = writeWholeFile(target, content, &why);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(why, reason(c.error));
    EXPECT_EQ(contentOf(target), old);
    // The listing is sorted by name, so ".filler" comes before the target. The read-only row never
    // called fill and has no filler.
    QStringList expected{QStringLiteral("Installazione.ini")};
    if (c.disk != Disk::ReadOnly)
        expected.prepend(QStringLiteral(".filler"));
    EXPECT_EQ(QDir(fs.path()).entryList(QDir::Files | QDir::Hidden), expected);
}

// The last argument names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Paths, WholeFileOnSmallDisk,
    ::testing::Values(DiskCase{"FullSmallFile", Disk::Full, 100, false, ENOSPC},
                      DiskCase{"FullBelowSixteenKilobytes", Disk::Full, 16000, false, ENOSPC},
                      DiskCase{"FillsDuringTheWrite", Disk::FillsDuringTheWrite, 64 * 1024, false, ENOSPC},
                      DiskCase{"FillsDuringManyWrites", Disk::FillsDuringTheWrite, 64 * 1024, true, ENOSPC},
                      DiskCase{"ReadOnly", Disk::ReadOnly, 100, false, EROFS}),
    [](const auto& param) { return std::string(param.param.name); });

// A 200 KiB copy onto a target with only 64 KiB of room must fail with ENOSPC and keep "vecchia".
// Only two entries may remain: the target and the filler.
TEST(WholeFileOnSmallDiskCopy, ACopyThatDoesNotFitLeavesTheOldTarget)
{
    SmallFilesystem fs(512 * 1024);
    ASSERT_TRUE(fs.isMounted());
    QTemporaryDir elsewhere;
    const QString source = elsewhere.filePath(QStringLiteral("Ditta.mdb"));
    ASSERT_TRUE(writeWholeFile(source, QByteArray(200 * 1024, 's')));
    const QString target = fs.path(QStringLiteral("Ditta.mdb"));
    ASSERT_TRUE(writeWholeFile(target, "vecchia"));
    fs.fill(64 * 1024);

    QString why;
    EXPECT_FALSE(copyWholeFile(source, target, &why));
    EXPECT_EQ(why, reason(ENOSPC));
    EXPECT_EQ(contentOf(target), "vecchia");
    EXPECT_EQ(QDir(fs.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

class WholeFileTest : public TempDirTest {};

// The replaced file takes 0640 from the old one. The new file gets 0666 less umask 022, which is
// 0644.
TEST_F(WholeFileTest, AReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask)
{
    const QString kept = writeFile(QStringLiteral("kept.ini"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    ASSERT_TRUE(writeWholeFile(kept, "new"));
    EXPECT_EQ(contentOf(kept), "new");
    EXPECT_EQ(modeOf(kept), 0640u);

    // The mask is restored before the ASSERT, so a failed write does not leave 022 in place for
    // later tests.
    const mode_t mask = ::umask(022);
    const QString fresh = path(QStringLiteral("fresh.ini"));
    const bool written = writeWholeFile(fresh, "x");
    ::umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(modeOf(fresh), 0644u);
}

// The hall's group and a user of the hall, as Debian has them; the tests run as root.
constexpr gid_t kUsers = 100;
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Defaulted == and PrintTo let EXPECT_EQ compare and print an owner:group pair.
struct Ownership {
    uid_t owner;
    gid_t group;
    bool operator==(const Ownership&) const = default;
};

void PrintTo(const Ownership& o, std::ostream* os) { *os << o.owner << ':' << o.group; }

Ownership ownershipOf(const QString& file)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
    return {st.st_uid, st.st_gid};
}

// The identity the child takes: supplementary groups first, then the primary group, then the user.
struct Writer {
    uid_t user;
    gid_t group;
    std::vector<gid_t> otherGroups;
};

// done is true only when the child exited normally with status 0.
struct Written {
    bool done = false;
    QByteArray notices; // what the writer said on its warning path
};

// Sends each Qt message to stderr, which the child has redirected into the notices file.
void noticeToStderr(QtMsgType, const QMessageLogContext&, const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// writeWholeFile run by this writer in a process of its own.
Written writtenBy(const Writer& writer, const QString& file, const QByteArray& content, const QString& noticesFile)
{
    // Forked so the change of identity never touches the test process itself.
    const pid_t child = ::fork();
    if (child == 0) {
        // The notices file is opened and stderr redirected while still root. setgroups and setgid
        // come before setuid, because a process that is no longer root may be refused both.
        const int notices = ::open(QFile::encodeName(noticesFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        qInstallMessageHandler(noticeToStderr);
        const bool becameWriter = notices >= 0 && ::dup2(notices, STDERR_FILENO) >= 0
            && ::setgroups(writer.otherGroups.size(), writer.otherGroups.data()) == 0 && ::setgid(writer.group) == 0
            && ::setuid(writer.user) == 0;
        // writeWholeFile runs only after every step of the identity change succeeded.
        const bool done = becameWriter && writeWholeFile(file, content);
        // Flushed by hand, because _exit does not flush stdio buffers.
        std::fflush(stderr);
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a signal, or a nonzero status all count as not done.
    const bool done =
        child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return {done, contentOf(noticesFile)};
}

// The folder holding the file: the hall's setgid folder, or one all can write.
struct Folder {
    gid_t group;
    mode_t mode;
};

// kOpenFolder: root's group, writable by all. kHallFolder: group kUsers plus the setgid bit, so
// new files in it take that group.
constexpr Folder kOpenFolder{0, 0777};
constexpr Folder kHallFolder{kUsers, 02777};
// A group that no writer in the rows belongs to.
constexpr gid_t kAnotherGroup = 4;

// before is set on the file ahead of the write. after, modeAfter and told are what must hold once
// the child has written.
struct OwnershipCase {
    const char* name;
    Writer writer;
    Folder folder;
    Ownership before;
    Ownership after;
    mode_t modeAfter;
    bool told; // that the group could not be kept
};

void PrintTo(const OwnershipCase& c, std::ostream* os) { *os << c.name; }

class WholeFileOwnership : public TempDirTest, public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(WholeFileOwnership, AReplacedFileKeepsItsOwnerAndGroupOrGivesItsGroupNoRights)
{
    const OwnershipCase& c = GetParam();
    // The fixture folder gets owner 0 and the row's group and mode before the file is made in it.
    ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), 0, c.folder.group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), c.folder.mode), 0);
    const QString file = writeFile(QStringLiteral("Installazione.ini"), "[Tidewell]\n");
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), c.before.owner, c.before.group), 0);
    // 0660 makes the group bits meaningful, so the test can show when they are kept or dropped.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0660), 0);

    QTemporaryDir elsewhere;
    const Written written = writtenBy(c.writer, file, "[Tidewell]\nLastAcceptedRelease=12\n",
                                      elsewhere.filePath(QStringLiteral("avvisi.txt")));
    EXPECT_TRUE(written.done);
    EXPECT_EQ(contentOf(file), "[Tidewell]\nLastAcceptedRelease=12\n");
    EXPECT_EQ(ownershipOf(file), c.after);
    EXPECT_EQ(modeOf(file), c.modeAfter);
    // told is read from whether the child's notices hold the warning phrase.
    EXPECT_EQ(written.notices.contains("non si può mantenere"), c.told) << written.notices.toStdString();
}

// Rows: root keeps nobody:users and 0660. A member of users becomes the owner but keeps users and
// 0660. An outsider lands in its own group with the group bits dropped to 0600, and a notice. In
// the setgid folder, a file of group 4 arrives in users and is likewise cut to 0600 with a notice.
INSTANTIATE_TEST_SUITE_P(
    Paths, WholeFileOwnership,
    ::testing::Values(
        OwnershipCase{"RootKeepsBoth", {0, 0, {}}, kOpenFolder, {kNobody, kUsers}, {kNobody, kUsers}, 0660, false},
        // Another user cannot give the file away, but can keep a group of theirs.
        OwnershipCase{"AMemberOfTheGroupKeepsTheGroup", {kNobody, kNogroup, {kUsers}}, kOpenFolder, {0, kUsers},
                      {kNobody, kUsers}, 0660, false},
        // The group the file lands in is not the one its group bits were meant for.
        OwnershipCase{"AnOutsiderStillWritesButHandsTheGroupsRightsToNoOne", {kNobody, kNogroup, {}}, kOpenFolder,
                      {0, kUsers}, {kNobody, kNogroup}, 0600, true},
        OwnershipCase{"AFileOfAnotherGroupInTheHallsFolderIsNotOpenedToTheHall", {kNobody, kNogroup, {kUsers}},
                      kHallFolder, {0, kAnotherGroup}, {kNobody, kUsers}, 0600, true}),
    [](const auto& param) { return std::string(param.param.name); });

// DataAccess{} gives 0600 even though the old file was 0644. DataAccess with a group gives 0640.
TEST_F(WholeFileTest, PersonalDataGetsTheDataRuleWhateverTheOldFileHad)
{
    const QString file = writeFile(QStringLiteral("Registro1.xlsx"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_TRUE(writeWholeFile(file, "new", nullptr, DataAccess{}));
    EXPECT_EQ(modeOf(file), 0600u);
    const QString grouped = path(QStringLiteral("Registro2.xlsx"));
    // The effective group is one the process belongs to, so giving the file that group can
    // succeed.
    ASSERT_TRUE(writeWholeFile(grouped, "new", nullptr, DataAccess{::getegid()}));
    EXPECT_EQ(modeOf(grouped), 0640u);
}

// close() without commit throws the new bytes away: the old content stays and no temporary file
// remains.
TEST_F(WholeFileTest, ClosingWithoutCommitLeavesTheOldFileAndNoTemporary)
{
    const QString file = writeFile(QStringLiteral("Componenti.reg"), "A=a.so\n");
    {
        WholeFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("B=b.so\n");
        out.close();
    }
    EXPECT_EQ(contentOf(file), "A=a.so\n");
    // Hidden is listed so a dot-named temporary file would be caught.
    EXPECT_EQ(QDir(path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Componenti.reg")});
}


// Links on the way to the file, planted by another user or not, in folders
// others can write or not. The tests run as root, whom no permission stops: what
// is tested is the writer's own decision, as fs.protected_symlinks would take it.
enum class Layout {
    LinkInSharedFolder,   // shared/x.sig -> private/passwd
    ChainThroughShared,   // private/Installazione.ini -> shared/x.sig -> private/passwd
    SharedFolderLink,     // shared/dati -> private, written as shared/dati/passwd
};

// sharedMode and sharedOwner are applied to shared/. followed says whether the write must reach
// private/passwd.
struct LinkCase {
    const char* name;
    Layout layout;
    mode_t sharedMode;
    uid_t sharedOwner;
    uid_t plantedBy; // owner of the link in shared/
    bool followed;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class WholeFileThroughLinks : public TempDirTest, public ::testing::WithParamInterface<LinkCase> {};

// lchown changes the link itself rather than its target; gid -1 leaves the group as it is.
void plantLink(const QString& link, const QString& target, uid_t owner)
{
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), owner, gid_t(-1)), 0) << std::strerror(errno);
}

TEST_P(WholeFileThroughLinks, AreFollowedOnlyWhereTheKernelsProtectedSymlinksRuleWould)
{
    const LinkCase& c = GetParam();
    // 0755 on the fixture folder, so shared/ is the only folder others can write.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0755), 0);
    const QString passwd = writeFile(QStringLiteral("private/passwd"), "root:x:0:0:root:/root:/bin/bash\n");
    const QString shared = path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), c.sharedOwner, gid_t(-1)), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), c.sharedMode), 0);
    QString written;
    switch (c.layout) {
    case Layout::LinkInSharedFolder:
        written = shared + QStringLiteral("/x.sig");
        plantLink(written, passwd, c.plantedBy);
        break;
    case Layout::ChainThroughShared:
        plantLink(shared + QStringLiteral("/x.sig"), passwd, c.plantedBy);
        written = path(QStringLiteral("private/Installazione.ini"));
        // The chain starts with a link owned by the writer in private/, with a relative target
        // through shared/.
        plantLink(written, QStringLiteral("../shared/x.sig"), ::geteuid());
        break;
    case Layout::SharedFolderLink:
        plantLink(shared + QStringLiteral("/dati"), path(QStringLiteral("private")), c.plantedBy);
        written = shared + QStringLiteral("/dati/passwd");
        break;
    }

    QString why;
    // A link in a sticky folder writable by all is followed only when the follower or the folder's
    // owner owns it; anywhere else, links are followed.
    const bool done = writeWholeFile(written, "sovrascritto\n", &why);
    EXPECT_EQ(done, c.followed) << why.toStdString();
    if (c.followed) {
        EXPECT_EQ(contentOf(passwd), "sovrascritto\n");
        // A followed file link stays a symlink rather than being replaced by a regular file.
        // SharedFolderLink is exempt, since its last part is the regular file reached through a
        // linked folder.
        EXPECT_TRUE(QFileInfo(written).isSymLink() || c.layout == Layout::SharedFolderLink);
    } else {
        EXPECT_EQ(contentOf(passwd), "root:x:0:0:root:/root:/bin/bash\n");
        // A refusal must name the link in its reason and leave shared/ holding only the planted
        // link, with no temporary file.
        EXPECT_TRUE(why.contains(QStringLiteral("non viene seguito"))) << why.toStdString();
        EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 1);
    }
    // private/ holds passwd alone, plus the Installazione.ini link in the chain layout.
    EXPECT_EQ(QDir(path(QStringLiteral("private"))).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
              c.layout == Layout::ChainThroughShared ? 2 : 1);
}

// Refused: links planted by kNobody in a root-owned 01777 folder, whether directly, along a chain,
// or as a folder on the way. Followed: links owned by the writer or by the folder's owner, and
// links in a folder without the sticky bit or one not writable by all (01775).
INSTANTIATE_TEST_SUITE_P(
    Paths, WholeFileThroughLinks,
    ::testing::Values(
        LinkCase{"PlantedByAnotherUserInAStickyFolderAllCanWrite", Layout::LinkInSharedFolder, 01777, 0, kNobody, false},
        LinkCase{"PlantedFurtherAlongAChainOfLinks", Layout::ChainThroughShared, 01777, 0, kNobody, false},
        LinkCase{"PlantedAsAFolderOnTheWay", Layout::SharedFolderLink, 01777, 0, kNobody, false},
        LinkCase{"OwnedByTheWriter", Layout::LinkInSharedFolder, 01777, 0, 0, true},
        LinkCase{"OwnedByTheWriterAlongAChain", Layout::ChainThroughShared, 01777, 0, 0, true},
        LinkCase{"OwnedByTheFoldersOwner", Layout::LinkInSharedFolder, 01777, kNobody, kNobody, true},
        LinkCase{"InAFolderWithoutTheStickyBit", Layout::LinkInSharedFolder, 0777, 0, kNobody, true},
        LinkCase{"InAStickyFolderNotAllCanWrite", Layout::SharedFolderLink, 01775, 0, kNobody, true}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
