// The document folder's copy rule and the stored paths it opens.
#include "frame/CopiaDocumento.h"
#include "platform/errors/Error.h"
#include "platform/paths/DataAccess.h"
#include "tests/support/SmallFilesystem.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Tests CopiaDocumento and documentFile. CopiaDocumento copies a source file into Documenti/<code>
// under an installation folder and returns a backslash-separated path relative to that folder; a
// name already present gets an "A" in front. documentFile turns such a stored path back into a
// file under Documenti and refuses anything that would leave it, with error 75. Each test works in
// a temporary folder: percorso is the installation and source is a scanned PDF outside it. modeOf
// reads a file's permission bits with stat so they can be compared with the modes that
// dataAccessOf derives for the installation.
mode_t modeOf(const QString& file)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
    // Masking with 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the
    // file-type bits from st_mode.
    return st.st_mode & 07777;
}

class CopiaDocumentoTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // percorso ends with '/', so the tests can append "Documenti/..." to it directly.
        percorso = path(QStringLiteral("inst")) + QLatin1Char('/');
        QDir().mkpath(percorso);
        source = writeFile(QStringLiteral("scan/Patente.pdf"), "%PDF-1.3 patente");
    }
    // Lists only files, sorted by name, so list comparisons do not depend on directory order.
    QStringList filesIn(const QString& folder) const
    {
        return QDir(percorso + folder).entryList(QDir::Files, QDir::Name);
    }
    QString percorso;
    QString source;
};

// A second copy of Patente.pdf becomes APatente.pdf. The next file, patente.PDF, clashes with
// Patente.pdf ignoring case and then with APatente.pdf, so it becomes AApatente.PDF. Each name
// keeps its source's own case.
TEST_F(CopiaDocumentoTest, ANameTakenPutsAnAInFrontIgnoringCase)
{
    EXPECT_EQ(frame::CopiaDocumento(percorso, QStringLiteral("1-12"), source), QStringLiteral("Documenti\\1-12\\Patente.pdf"));
    EXPECT_EQ(frame::CopiaDocumento(percorso, QStringLiteral("1-12"), source), QStringLiteral("Documenti\\1-12\\APatente.pdf"));
    const QString lower = writeFile(QStringLiteral("other/patente.PDF"), "lower");
    EXPECT_EQ(frame::CopiaDocumento(percorso, QStringLiteral("1-12"), lower), QStringLiteral("Documenti\\1-12\\AApatente.PDF"));
    EXPECT_EQ(filesIn(QStringLiteral("Documenti/1-12")),
              (QStringList{"AApatente.PDF", "APatente.pdf", "Patente.pdf"}));
    EXPECT_TRUE(QFileInfo::exists(source)); // the source stays where it is
}

// A scanned identity document readable by all where it came from is not so once
// it lies in the installation.
TEST_F(CopiaDocumentoTest, TheCopyAndItsFoldersAreClosedToOthers)
{
    // Makes the source readable by group and others, so any tighter mode on the copy must come
    // from CopiaDocumento.
    QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther);
    // Runs once with the settings file readable by owner only and once readable by the group as
    // well. This gives dataAccessOf one case without a group and one with a group.
    for (const bool group : {false, true}) {
        const QString settings = writeFile(QStringLiteral("inst/Parametri/Installazione.ini"), "[Varello]\n");
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QFile::setPermissions(settings, group ? owner | QFileDevice::ReadGroup : owner);
        const platform::paths::DataAccess access = platform::paths::dataAccessOf(percorso);
        // dataAccessOf reports a group exactly when Installazione.ini is group-readable.
        ASSERT_EQ(access.group.has_value(), group);
        const QString stored = frame::CopiaDocumento(percorso, QStringLiteral("1-12"), source);
        const QString copy = frame::documentFile(percorso, stored);
        // The copy gets the file mode, and both the code folder and Documenti get the folder mode.
        EXPECT_EQ(modeOf(copy), access.fileMode()) << stored.toStdString();
        EXPECT_EQ(modeOf(percorso + QStringLiteral("Documenti/1-12")), access.folderMode());
        EXPECT_EQ(modeOf(percorso + QStringLiteral("Documenti")), access.folderMode());
    }
}

// A source written with backslashes is still found. An existing "documenti/1-A" folder is reused
// for code "1-a" instead of creating a second folder that differs only in case. The stored path
// keeps the caller's spelling, while documentFile resolves it to the spelling on disk.
TEST_F(CopiaDocumentoTest, AWindowsStyleSourceAndAnExistingFolderSpelling)
{
    QDir().mkpath(percorso + QStringLiteral("documenti/1-A"));
    const QString windows = QString(source).replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_EQ(frame::CopiaDocumento(percorso, QStringLiteral("1-a"), windows), QStringLiteral("Documenti\\1-a\\Patente.pdf"));
    EXPECT_EQ(filesIn(QStringLiteral("documenti/1-A")), QStringList{"Patente.pdf"});
    EXPECT_EQ(frame::documentFile(percorso, QStringLiteral("Documenti\\1-a\\Patente.pdf")),
              percorso + QStringLiteral("documenti/1-A/Patente.pdf"));
}

struct CodeCase {
    const char* code;
    const char* stored;
};

class LegacyCodeTest : public CopiaDocumentoTest, public ::testing::WithParamInterface<CodeCase> {};

// Each code becomes a single folder name: '/', '\\' and ':' turn into '_', and a bare ".." becomes
// "__". The file must land inside Documenti.
TEST_P(LegacyCodeTest, FilesInsideDocumenti)
{
    const QString stored = frame::CopiaDocumento(percorso, QString::fromUtf8(GetParam().code), source);
    EXPECT_EQ(stored, QString::fromUtf8(GetParam().stored));
    const QString file = frame::documentFile(percorso, stored);
    EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    // Comparing canonical paths resolves ".." and links, so this also catches a copy that escaped
    // Documenti through the name.
    EXPECT_TRUE(QFileInfo(file).canonicalFilePath().startsWith(QFileInfo(percorso + QStringLiteral("Documenti")).canonicalFilePath()));
}

// An empty code gives an empty folder segment, so the file is stored directly in Documenti as
// "Documenti\\\\Patente.pdf".
INSTANTIATE_TEST_SUITE_P(Codes, LegacyCodeTest,
                         ::testing::Values(CodeCase{"1/2", "Documenti\\1_2\\Patente.pdf"},
                                           CodeCase{"..\\..\\x", "Documenti\\.._.._x\\Patente.pdf"},
                                           CodeCase{"..", "Documenti\\__\\Patente.pdf"},
                                           CodeCase{"C:x", "Documenti\\C_x\\Patente.pdf"},
                                           CodeCase{"", "Documenti\\\\Patente.pdf"}));

// GoogleTest prints a failing parameter with this, showing just its code.
void PrintTo(const CodeCase& c, std::ostream* out) { *out << '"' << c.code << '"'; }

// A source that does not exist, an empty path, and a folder given with or without a trailing slash
// all fail with FileNotFound.
TEST_F(CopiaDocumentoTest, AMissingSourceFailsWithoutMakingAnything)
{
    for (const QString& missing : {path(QStringLiteral("scan/nonesiste.pdf")), QString(), path(QStringLiteral("scan")),
                                   path(QStringLiteral("scan/"))}) {
        try {
            frame::CopiaDocumento(percorso, QStringLiteral("1-1"), missing);
            ADD_FAILURE() << "copied " << missing.toStdString();
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number(), platform::Error::FileNotFound) << missing.toStdString();
        }
    }
    // The source is checked before any folder is made, so Documenti does not exist after these
    // failures.
    EXPECT_FALSE(QFileInfo::exists(percorso + QStringLiteral("Documenti")));
}

// A folder that cannot be made (here a file is in its way, which also stops root).
TEST_F(CopiaDocumentoTest, AFolderThatCannotBeMadeFailsWithoutAFile)
{
    // A file named like the code folder blocks mkpath. The copy then fails and only that blocking
    // file remains in Documenti.
    writeFile(QStringLiteral("inst/Documenti/1-1"), "not a folder");
    EXPECT_THROW(frame::CopiaDocumento(percorso, QStringLiteral("1-1"), source), platform::Error);
    EXPECT_EQ(filesIn(QStringLiteral("Documenti")), QStringList{"1-1"});

    QDir(percorso + QStringLiteral("Documenti")).removeRecursively();
    // With a file where Documenti itself should be, the failure is error 75.
    writeFile(QStringLiteral("inst/Documenti"), "not a folder either");
    try {
        frame::CopiaDocumento(percorso, QStringLiteral("1-1"), source);
        ADD_FAILURE() << "copied";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), 75);
    }
}

// A copy that does not fit says why in the system's words, and leaves nothing.
TEST_F(CopiaDocumentoTest, ACopyOnAFullDiskSaysWhyAndLeavesNothing)
{
    // A 256 KiB filesystem is filled so that the 64 KiB source below cannot fit.
    SmallFilesystem disk(256 * 1024);
    ASSERT_TRUE(disk.isMounted());
    const QString installation = disk.path(QStringLiteral("inst")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(installation + QStringLiteral("Documenti/1-1")));
    disk.fill(4096);
    const QString large = writeFile(QStringLiteral("scan/Grande.pdf"), QByteArray(64 * 1024, 'x'));

    try {
        frame::CopiaDocumento(installation, QStringLiteral("1-1"), large);
        ADD_FAILURE() << "copied";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), 75);
        // The description names the source and ends with the system's text for ENOSPC, followed by
        // a full stop.
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Impossibile copiare %1 in ").arg(large)))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().endsWith(QStringLiteral(": %1.").arg(QString::fromLocal8Bit(std::strerror(ENOSPC)))))
            << e.description().toStdString();
    }
    // A failed copy leaves no partial file in the target folder.
    EXPECT_TRUE(QDir(installation + QStringLiteral("Documenti/1-1")).isEmpty());
}

// Each of these is refused with error 75: paths that step out with "..", absolute paths, drive
// paths, paths outside Documenti, Documenti itself, and a path that enters a code folder and then
// climbs back out.
TEST_F(CopiaDocumentoTest, StoredPathsOutsideDocumentiAreRefused)
{
    for (const char* stored : {"..\\Parametri\\Brixola.mdb", "Documenti\\..\\Parametri\\Brixola.mdb", "/etc/passwd",
                               "C:\\Documenti\\x.pdf", "Parametri\\Brixola.mdb", "Documenti", "Documenti\\1-1\\..\\..\\x"}) {
        try {
            frame::documentFile(percorso, QString::fromUtf8(stored));
            ADD_FAILURE() << stored;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number(), 75) << stored;
        }
    }
}

} // namespace
