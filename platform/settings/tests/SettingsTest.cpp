/*
 * Tests the per-user settings and Installazione.ini against a temporary folder. Each test points
 * the per-user folder at that folder first, then checks values through GetSetting and
 * InstallationSettings, and often checks the raw file with QSettings or the bytes on disk as well.
 * A parameterised suite mounts a small filesystem, fills it or makes it read-only, and checks that
 * a failing write reports the system's reason and leaves the file as it was.
 */
#include "platform/settings/Settings.h"
#include "tests/support/SmallFilesystem.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::settings;

class SettingsTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Every per-user save and read in a test then lands under the temporary folder, so the
        // tests never see or change the real user's files.
        setUserSettingsFolder(path(QStringLiteral("user")));
    }
    // The file the per-user settings of an application are kept in.
    QString userFile(const QString& application) const
    {
        // The "Brixola" folder is the organisation name Settings.cpp gives QSettings, so this path
        // is where the library's own writes must land.
        return path(QStringLiteral("user/Brixola/%1.ini").arg(application));
    }
};

TEST_F(SettingsTest, RoundTripPerApplicationAndSection)
{
    SaveSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Utente"), QStringLiteral("MARIO"));
    SaveSetting(QStringLiteral("BrixolaAdmin"), QStringLiteral("Login"), QStringLiteral("Utente"), QStringLiteral("admin"));
    // The comma in this value must come back whole, so the per-user file has to quote it the way
    // QSettings does.
    SaveSetting(QStringLiteral("Varello"), QStringLiteral("Tidewell"), QStringLiteral("Proxy"), QStringLiteral("10.0.0.1:3128, b"));

    EXPECT_EQ(GetSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Utente")), QStringLiteral("MARIO"));
    EXPECT_EQ(GetSetting(QStringLiteral("BrixolaAdmin"), QStringLiteral("Login"), QStringLiteral("Utente")), QStringLiteral("admin"));
    EXPECT_EQ(GetSetting(QStringLiteral("Varello"), QStringLiteral("Tidewell"), QStringLiteral("Proxy")),
              QStringLiteral("10.0.0.1:3128, b"));
    // Stored where the folder says, one INI file per application.
    EXPECT_TRUE(QFile::exists(userFile(QStringLiteral("Varello"))));
    // Reading with QSettings itself proves the file is in the form QSettings understands, not only
    // in a form our own reader accepts.
    QSettings raw(userFile(QStringLiteral("Varello")), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Login/Utente")).toString(), QStringLiteral("MARIO"));
}

TEST_F(SettingsTest, TheFixedProgramFolderIsAPerUserSetting)
{
    // No file exists yet, so the built-in default comes back.
    EXPECT_EQ(fixedProgramFolder(), QStringLiteral("/opt/Varello/"));
    // The saved path has no trailing "/", and fixedProgramFolder adds one when it reads the path
    // back.
    SaveSetting(QStringLiteral("Varello"), QStringLiteral("Avvio"), QStringLiteral("CartellaFissa"), QStringLiteral("/srv/sala"));
    EXPECT_EQ(fixedProgramFolder(), QStringLiteral("/srv/sala/"));
}

TEST_F(SettingsTest, MissingValueGivesTheDefault)
{
    // No file exists for Kestra, so the given default comes back; with no default the result is an
    // empty QString.
    EXPECT_EQ(GetSetting(QStringLiteral("Kestra"), QStringLiteral("UtilitySQL"), QStringLiteral("Memoria"), QStringLiteral("512")),
              QStringLiteral("512"));
    EXPECT_EQ(GetSetting(QStringLiteral("Kestra"), QStringLiteral("UtilitySQL"), QStringLiteral("Memoria")), QString());
}

TEST_F(SettingsTest, NamesMatchWithoutRegardToCaseAsTheRegistryDid)
{
    SaveSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Utente"), QStringLiteral("MARIO"));
    EXPECT_EQ(GetSetting(QStringLiteral("Varello"), QStringLiteral("login"), QStringLiteral("UTENTE")), QStringLiteral("MARIO"));
    // This save uses a different spelling, so it must replace the existing line rather than add a
    // second one; allKeys then shows the single key under the spelling of its first save.
    SaveSetting(QStringLiteral("Varello"), QStringLiteral("LOGIN"), QStringLiteral("utente"), QStringLiteral("ANNA"));
    EXPECT_EQ(GetSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Utente")), QStringLiteral("ANNA"));
    QSettings raw(userFile(QStringLiteral("Varello")), QSettings::IniFormat);
    EXPECT_EQ(raw.allKeys(), QStringList{QStringLiteral("Login/Utente")});
}

TEST_F(SettingsTest, DeleteKeyThenSection)
{
    const QString app = QStringLiteral("Backup");
    SaveSetting(app, QStringLiteral("Parametri"), QStringLiteral("Ultimo"), QStringLiteral("2024-01-02"));
    SaveSetting(app, QStringLiteral("Parametri"), QStringLiteral("Attivo"), QStringLiteral("1"));
    SaveSetting(app, QStringLiteral("Altro"), QStringLiteral("X"), QStringLiteral("y"));

    DeleteSetting(app, QStringLiteral("Parametri"), QStringLiteral("Ultimo"));
    EXPECT_EQ(GetSetting(app, QStringLiteral("Parametri"), QStringLiteral("Ultimo"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(GetSetting(app, QStringLiteral("Parametri"), QStringLiteral("Attivo")), QStringLiteral("1"));

    // The section name here is in lower case and has no key, so the whole Parametri section goes;
    // the Altro section must survive.
    DeleteSetting(app, QStringLiteral("parametri"));
    EXPECT_EQ(GetSetting(app, QStringLiteral("Parametri"), QStringLiteral("Attivo"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(GetSetting(app, QStringLiteral("Altro"), QStringLiteral("X")), QStringLiteral("y"));
}

TEST_F(SettingsTest, ValuesOfAnotherTypeReadBackAsText)
{
    const QString app = QStringLiteral("Varello");
    // The int, the bool and the string list are turned to text by asText before writing: "42",
    // "true", and the list joined with ", ".
    SaveSetting(app, QStringLiteral("S"), QStringLiteral("Intero"), 42);
    SaveSetting(app, QStringLiteral("S"), QStringLiteral("Flag"), true);
    SaveSetting(app, QStringLiteral("S"), QStringLiteral("Lista"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(GetSetting(app, QStringLiteral("S"), QStringLiteral("Intero")), QStringLiteral("42"));
    EXPECT_EQ(GetSetting(app, QStringLiteral("S"), QStringLiteral("Flag")), QStringLiteral("true"));
    EXPECT_EQ(GetSetting(app, QStringLiteral("S"), QStringLiteral("Lista")), QStringLiteral("a, b"));
}

TEST_F(SettingsTest, ASaveThatChangesNothingLeavesTheFileAsItIs)
{
    const QString file = userFile(QStringLiteral("Varello"));
    ASSERT_TRUE(SaveSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Utente"), QStringLiteral("MARIO")));
    ASSERT_TRUE(SaveSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Ditta"), QStringLiteral("Sala")));
    struct stat before {};
    // Records the file's inode after two saves. Any rewrite would put a new file in place and
    // change it.
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    // every rewrite puts a new file in place
    ASSERT_TRUE(SaveSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Utente"), QStringLiteral("MARIO")));
    ASSERT_TRUE(SaveSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Ditta"), QStringLiteral("Sala")));
    // Deleting a key that was never there changes no text, like the two repeated saves, so rewrite
    // returns before taking the lock or writing.
    ASSERT_TRUE(DeleteSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Mai")));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    // The same inode shows that none of the three calls above replaced the file.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // A real change must still be written and must keep the other key of the section.
    ASSERT_TRUE(SaveSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Utente"), QStringLiteral("LUIGI")));
    EXPECT_EQ(GetSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Utente")), QStringLiteral("LUIGI"));
    EXPECT_EQ(GetSetting(QStringLiteral("Varello"), QStringLiteral("Login"), QStringLiteral("Ditta")), QStringLiteral("Sala"));
}

TEST_F(SettingsTest, InstallationSettingsFindTheFileInAnyCase)
{
    // The folder and file are spelled in different case from "Parametri/Installazione.ini". The
    // value contains "," and ";", which the Plain style keeps as part of the value.
    writeFile(QStringLiteral("prog/parametri/INSTALLAZIONE.ini"),
              "[Varello]\nPwdSistema=Quadro,Verba;x\nServer=127.0.0.1\n");
    InstallationSettings installation(path(QStringLiteral("prog/")));
    // The existing file is used as it is spelled on disk, not a new file with the fixed spelling.
    EXPECT_EQ(installation.fileName(), path(QStringLiteral("prog/parametri/INSTALLAZIONE.ini")));
    EXPECT_EQ(installation.value(QStringLiteral("Varello"), QStringLiteral("Server")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(installation.value(QStringLiteral("varello"), QStringLiteral("pwdsistema")), QStringLiteral("Quadro,Verba;x"));
    EXPECT_EQ(installation.value(QStringLiteral("Tidewell"), QStringLiteral("Chiave"), QStringLiteral("def")), QStringLiteral("def"));

    installation.setValue(QStringLiteral("Tidewell"), QStringLiteral("Chiave"), QStringLiteral("abc"));
    // A second object, built with no trailing "/" on the folder, reads the file again from disk,
    // so this proves the value was written.
    EXPECT_EQ(InstallationSettings(path(QStringLiteral("prog"))).value(QStringLiteral("Tidewell"), QStringLiteral("Chiave")),
              QStringLiteral("abc"));
}

TEST_F(SettingsTest, InstallationSettingsCreateTheFileWithTheFixedSpelling)
{
    // Neither the folder nor the file exists: reading gives the default, and setValue creates both
    // with the fixed spelling.
    InstallationSettings installation(path(QStringLiteral("nuova/")));
    EXPECT_EQ(installation.value(QStringLiteral("Fondaria"), QStringLiteral("Server"), QStringLiteral("x")), QStringLiteral("x"));
    installation.setValue(QStringLiteral("Fondaria"), QStringLiteral("Server"), QStringLiteral("db1"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("nuova/Parametri/Installazione.ini"))));
    EXPECT_EQ(installation.value(QStringLiteral("Fondaria"), QStringLiteral("Server")), QStringLiteral("db1"));
}

TEST_F(SettingsTest, InstallationSettingsKeepTheRestOfTheFile)
{
    const QString file = writeFile(QStringLiteral("prog/Parametri/Installazione.ini"),
                                   "; installazione demo\n[Varello]\nServer=a\n\n[Tidewell]\nUrl=\"http://x/\"\n");
    InstallationSettings installation(path(QStringLiteral("prog")));
    // In the Plain style one pair of double quotes around a value is removed on reading.
    EXPECT_EQ(installation.value(QStringLiteral("Tidewell"), QStringLiteral("Url")), QStringLiteral("http://x/"));
    installation.setValue(QStringLiteral("varello"), QStringLiteral("server"), QStringLiteral("b"));
    installation.setValue(QStringLiteral("Varello"), QStringLiteral("Porta"), QStringLiteral("3306"));
    installation.setValue(QStringLiteral("Fondaria"), QStringLiteral("Pwd"), QStringLiteral("p;w,d"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // "server" updates Server in place under its own spelling. Porta goes after the last key of
    // [Varello], before the blank line. [Fondaria] is new, so it is added at the end after a blank
    // line, with its value written raw.
    EXPECT_EQ(f.readAll().toStdString(),
              "; installazione demo\n[Varello]\nServer=b\nPorta=3306\n\n[Tidewell]\nUrl=\"http://x/\"\n\n"
              "[Fondaria]\nPwd=p;w,d\n");
    EXPECT_EQ(installation.value(QStringLiteral("Fondaria"), QStringLiteral("PWD")), QStringLiteral("p;w,d"));
}

// The updater records the release it accepted; a Parametri folder all can write
// may hold, in Installazione.ini's place, a link another user planted towards a
// file of theirs (or the system's): it is not written through.
TEST_F(SettingsTest, InstallationSettingsNeverWriteThroughALinkAnotherUserPlanted)
{
    // A user id other than the test's own, given to the link below so that it belongs to another
    // user.
    constexpr uid_t kNobody = 65534;
    const QString theirs = writeFile(QStringLiteral("altro/Installazione.ini"), "[Tidewell]\n");
    const QString parametri = path(QStringLiteral("prog/Parametri"));
    ASSERT_TRUE(QDir().mkpath(parametri));
    // Mode 01777 is world-writable with the sticky bit, like a shared temporary folder.
    ASSERT_EQ(::chmod(QFile::encodeName(parametri).constData(), 01777), 0);
    const QString link = parametri + QStringLiteral("/Installazione.ini");
    ASSERT_TRUE(QFile::link(theirs, link));
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), kNobody, gid_t(-1)), 0);

    QString error;
    // The write must fail, and the error must say the link is not followed.
    EXPECT_FALSE(InstallationSettings(path(QStringLiteral("prog")))
                     .setValue(QStringLiteral("Tidewell"), QStringLiteral("LastAcceptedRelease"), QStringLiteral("12"),
                               &error));
    EXPECT_TRUE(error.contains(QStringLiteral("non viene seguito"))) << error.toStdString();
    QFile f(theirs);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file the link points to keeps its one line.
    EXPECT_EQ(f.readAll(), "[Tidewell]\n");
}

namespace {

// A missing file reads as "(missing)" rather than as empty, so a file deleted by a failed write
// cannot compare equal to an empty one.
QByteArray contentOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Texts QSettings must read back as written, and ours what QSettings writes.
const QStringList kAwkwardValues = {
    QStringLiteral("semplice"),   QStringLiteral("a, b"),         QStringLiteral("p;w=d#x"),
    QStringLiteral("  spazi  "),  QStringLiteral("\"citato\""),   QStringLiteral("C:\\Varello\\bin"),
    QStringLiteral("@Variant(x)"), QStringLiteral("riga\nnuova\t"), QStringLiteral("perché €"),
    QString(),
};

} // namespace

TEST_F(SettingsTest, PerUserFilesStayInTheFormQSettingsReadsAndWrites)
{
    // Each value is checked both ways: our write read by QSettings, and a QSettings write read by
    // GetSetting.
    for (const QString& value : kAwkwardValues) {
        ASSERT_TRUE(SaveSetting(QStringLiteral("Varello"), QStringLiteral("Avvio"), QStringLiteral("Valore"), value));
        QSettings raw(userFile(QStringLiteral("Varello")), QSettings::IniFormat);
        EXPECT_EQ(raw.value(QStringLiteral("Avvio/Valore")).toString(), value);

        QSettings other(userFile(QStringLiteral("Altro")), QSettings::IniFormat);
        other.setValue(QStringLiteral("Sezione con spazi/Chiave"), value);
        other.sync();
        // The section name has spaces and is looked up in different case, so GetSetting must undo
        // QSettings' escaping of names and match without regard to case.
        EXPECT_EQ(GetSetting(QStringLiteral("Altro"), QStringLiteral("sezione con spazi"), QStringLiteral("chiave"),
                             QStringLiteral("-")),
                  value);
    }
}

enum class Disk { Full, ReadOnly };

// One case of the failing-write suite. Its name becomes the test's name.
struct SettingsWrite {
    const char* name;
    Disk disk;
    bool installation; // Installazione.ini, or a per-user file
    bool deletion;
};

void PrintTo(const SettingsWrite& c, std::ostream* os) { *os << c.name; }

class SettingsOnSmallDisk : public ::testing::TestWithParam<SettingsWrite> {};

// On a full or read-only disk a write reports the system's reason and the file
// keeps every setting it had.
TEST_P(SettingsOnSmallDisk, AWriteThatFailsSaysSoAndKeepsTheFile)
{
    const SettingsWrite& c = GetParam();
    // A filesystem of 256 * 1024 bytes, small enough to fill.
    SmallFilesystem fs(256 * 1024);
    ASSERT_TRUE(fs.isMounted());
    setUserSettingsFolder(fs.path(QStringLiteral("user")));
    const QString program = fs.path(QStringLiteral("sala/"));
    InstallationSettings installation(program);
    const QString file = c.installation ? fs.path(QStringLiteral("sala/Parametri/Installazione.ini"))
                                        : fs.path(QStringLiteral("user/Brixola/Varello.ini"));
    // A line such as "Chiave10=valore-10-abcdefghijklmn" plus its newline is 34 bytes, so sixty
    // keys easily pass the 1700-byte check below.
    for (int i = 0; i < 60; ++i) { // about 1.8 KB, as a real Installazione.ini
        const QString key = QStringLiteral("Chiave%1").arg(i);
        const QString value = QStringLiteral("valore-%1-abcdefghijklmn").arg(i);
        ASSERT_TRUE(c.installation ? installation.setValue(QStringLiteral("Tidewell"), key, value)
                                   : SaveSetting(QStringLiteral("Varello"), QStringLiteral("Tidewell"), key, value));
    }
    const QByteArray before = contentOf(file);
    ASSERT_GT(before.size(), 1700);
    // Only the disk changes here. The file and its lock folder stay as the loop above left them.
    if (c.disk == Disk::Full)
        fs.fill(0);
    else
        fs.setReadOnly(true);

    QString why;
    bool written = true;
    if (c.installation)
        written = installation.setValue(QStringLiteral("Tidewell"), QStringLiteral("LastAcceptedRelease"),
                                        QStringLiteral("7"), &why);
    else if (c.deletion)
        written = DeleteSetting(QStringLiteral("Varello"), QStringLiteral("Tidewell"), QStringLiteral("Chiave3"), &why);
    else
        written = SaveSetting(QStringLiteral("Varello"), QStringLiteral("Tidewell"), QStringLiteral("Proxy"),
                              QStringLiteral("1"), &why);

    EXPECT_FALSE(written);
    // The reason must be exactly the system's message for a full disk or a read-only one.
    EXPECT_EQ(why, QString::fromLocal8Bit(std::strerror(c.disk == Disk::Full ? ENOSPC : EROFS)));
    EXPECT_EQ(contentOf(file), before);
    // Listing hidden files too, the folder must hold only the settings file: no ".lock" file and
    // no leftover of a write that did not finish.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(file).fileName()});
}

// Covers Installazione.ini on a full disk and on a read-only disk, and the per-user file on both,
// where a save and a deletion on a full disk are each their own case.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsOnSmallDisk,
    ::testing::Values(SettingsWrite{"InstallationOnAFullDisk", Disk::Full, true, false},
                      SettingsWrite{"InstallationReadOnly", Disk::ReadOnly, true, false},
                      SettingsWrite{"PerUserSaveOnAFullDisk", Disk::Full, false, false},
                      SettingsWrite{"PerUserDeleteOnAFullDisk", Disk::Full, false, true},
                      SettingsWrite{"PerUserSaveReadOnly", Disk::ReadOnly, false, false}),
    [](const auto& param) { return std::string(param.param.name); });
