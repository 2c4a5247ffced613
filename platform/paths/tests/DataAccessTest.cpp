// The installation's rule for personal data, taken from its settings file.
#include "platform/paths/DataAccess.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::paths;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    // The mask keeps setgid, so 02750 is compared whole.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

struct RuleCase {
    const char* name;
    mode_t settingsMode;
    mode_t file;
    mode_t folder;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// Each RuleCase runs in a fresh temporary folder from TempDirTest.
class DataAccessTest : public TempDirTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(DataAccessTest, FilesAndFoldersGetTheSettingsFilesReaders)
{
    const QString settings = writeFile(QStringLiteral("sala/Parametri/Installazione.ini"), "[Varello]\n");
    // The settings file's mode chooses the case: 0640 gives the rule a group, 0600 gives none.
    ASSERT_EQ(::chmod(QFile::encodeName(settings).constData(), GetParam().settingsMode), 0);
    const QString file = writeFile(QStringLiteral("sala/database/Ditta.mdb"), "dati");
    ::chmod(QFile::encodeName(file).constData(), 0666);
    const QString folder = path(QStringLiteral("sala/Documenti"));
    QDir().mkpath(folder);

    // The trailing '/' gives the program folder's form.
    const DataAccess access = dataAccessOf(path(QStringLiteral("sala")) + u'/');
    EXPECT_EQ(access.group.has_value(), GetParam().file == 0640);
    if (access.group) {
        // The settings file was created by this test process, so its group is expected to be the
        // effective group.
        EXPECT_EQ(*access.group, ::getegid());
    }
    EXPECT_TRUE(protectData(file, access));
    EXPECT_TRUE(protectData(folder, access));
    EXPECT_EQ(modeOf(file), GetParam().file);
    EXPECT_EQ(modeOf(folder), GetParam().folder);
}

// The case name becomes the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(Paths, DataAccessTest,
                         ::testing::Values(RuleCase{"OwnerAlone", 0600, 0600, 0700},
                                           RuleCase{"OwnerAndGroup", 0640, 0640, 02750}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DataAccess, WithoutASettingsFileTheOwnerAlone)
{
    // With no settings file, stat fails and no group is set.
    EXPECT_FALSE(dataAccessOf(QStringLiteral("/nessuna/installazione/")).group.has_value());
}

class DataAccessLinkTest : public TempDirTest {};

TEST_F(DataAccessLinkTest, ALinkIsLeftAlone)
{
    const QString target = writeFile(QStringLiteral("altrove"), "x");
    ::chmod(QFile::encodeName(target).constData(), 0644);
    ASSERT_TRUE(QFile::link(target, path(QStringLiteral("link"))));
    // A link is refused, and its target keeps 0644.
    EXPECT_FALSE(protectData(path(QStringLiteral("link")), DataAccess{}));
    EXPECT_EQ(modeOf(target), mode_t(0644));
}

} // namespace
