// The install step on archives that arrived: what is unpacked, what stays in temp,
// and the error file.
#include "updater/stages/ArchiveInstaller.h"
#include "updater/stages/CopiaFileFine.h"
#include "updater/stages/UpdateBatch.h"
#include "updater/stages/tests/UpdateTest.h"
#include "updater/signing/ReleaseStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace updater::stages;
using namespace stagestest;

namespace {

class ArchiveInstallerTest : public UpdateTest {
protected:
    // The archive of `relativePath` on the server, arrived in temp as partial files.
    FetchedArchive arrived(const QString& line)
    {
        // The list line's first comma field is the server path, for example "\bin\a.dll"; its last
        // backslash part gives the archive name, so that line arrives as temp/a.dll.zip.
        const QString relativePath = line.section(u',', 0, 0);
        const QString archive = folder + QStringLiteral("temp/") + relativePath.section(u'\\', -1) + QStringLiteral(".zip");
        const QString source = release().archiveFile(relativePath);
        // The archive and its signature are copied under the .part names that the returned
        // FetchedArchive carries beside the final archive path.
        QFile::copy(source, archive + QStringLiteral(".part"));
        QFile::copy(source + QStringLiteral(".sig"), archive + QStringLiteral(".sig.part"));
        // The hash the release's archives file names: the archive's on the server.
        return {line, archive, archive + QStringLiteral(".part"), archive + QStringLiteral(".sig.part"),
                updater::signing::fileSha256(source)};
    }
    // Each call builds its own UpdateBatch on the program folder but shares the fixture's flags,
    // so several installs in one test add up in allOk and structure.
    void install(const QString& line)
    {
        UpdateBatch batch(folder);
        ArchiveInstaller(folder, releaseKey().publicKey, flags, batch).install(arrived(line));
    }
    // Writes each (relative path, content) pair under the test folder's `name` subfolder and
    // returns that subfolder's absolute path, ready to be packed as one archive.
    QString sourceFolder(const QString& name, const QList<QPair<QString, QByteArray>>& files)
    {
        const QString source = path(name);
        for (const auto& [file, content] : files)
            writeFile(name + u'/' + file, content);
        return source;
    }
};

TEST_F(ArchiveInstallerTest, TheUpdaterAndThePatchProgramStayInTempWithTheListsTime)
{
    for (const char* name : {"Tidewell.exe", "Cressel.exe"}) {
        const QString relative = QStringLiteral("\\bin\\") + QLatin1String(name);
        // The file inside is one day (86400 seconds) older than the time its list line is made to
        // name, so the stamps checked below can only come from the line.
        install(release().add({relative, "programma", kReleaseTime - 86400, 0755}).replace(
            fileTimeText(kReleaseTime - 86400), fileTimeText(kReleaseTime)));
        const QString kept = folder + QStringLiteral("temp/") + QLatin1String(name) + QStringLiteral(".zip");
        EXPECT_EQ(QFileInfo(kept).lastModified().toSecsSinceEpoch(), kReleaseTime);
        EXPECT_EQ(QFileInfo(kept + QStringLiteral(".sig")).lastModified().toSecsSinceEpoch(), kReleaseTime);
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("bin/") + QLatin1String(name)));
    }
    EXPECT_TRUE(flags.allOk);
    // Neither program is installed: both archives and both signatures stay in temp under their
    // final names, listed here sorted.
    EXPECT_EQ(tempEntries(), (QStringList{QStringLiteral("Cressel.exe.zip"), QStringLiteral("Cressel.exe.zip.sig"),
                                          QStringLiteral("Tidewell.exe.zip"), QStringLiteral("Tidewell.exe.zip.sig")}));
}

TEST_F(ArchiveInstallerTest, OnlyTheLastFileAtTheTopIsUnpacked)
{
    // The archive packs two files and a folder at its top; its list line names secondo.txt, whose
    // content "22" matches the size 2 given in the line.
    const QString source = sourceFolder(QStringLiteral("src"), {{QStringLiteral("primo.txt"), "1"},
                                                               {QStringLiteral("secondo.txt"), "22"},
                                                               {QStringLiteral("cartella/dentro.txt"), "3"}});
    release().addArchive(QStringLiteral("\\bin\\secondo.txt"), source,
                         {QStringLiteral("primo.txt"), QStringLiteral("secondo.txt"), QStringLiteral("cartella")});
    install(listLine(QStringLiteral("\\bin\\secondo.txt"), 2, kReleaseTime));
    EXPECT_TRUE(flags.allOk) << errorLines().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("bin/secondo.txt")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("bin/primo.txt")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("bin/cartella")));
    // A successful install leaves temp empty: neither the archive nor its signature remains.
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(u' ').toStdString();
}

TEST_F(ArchiveInstallerTest, AFailedUnpackIsOneErrorLineAndTheArchiveStaysForTheAdministrator)
{
    // A folder already standing under the target's name makes the unpack fail.
    QDir().mkpath(folder + QStringLiteral("bin/a.dll"));
    install(release().add({QStringLiteral("\\bin\\a.dll"), "nuova", kReleaseTime, 0644}));
    EXPECT_FALSE(flags.allOk);
    const QStringList lines = errorLines();
    ASSERT_EQ(lines.size(), 1);
    // The line must begin with a day/month/year time of day, then the failure message, then the
    // file name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d Errore durante "
                                                  "l'aggiornamento! a\\.dll: "))
                    .match(lines.at(0))
                    .hasMatch())
        << lines.at(0).toStdString();
    // The archive and its signature stay in temp under their final names, without .part, for the
    // administrator to look at.
    EXPECT_EQ(tempEntries(), (QStringList{QStringLiteral("a.dll.zip"), QStringLiteral("a.dll.zip.sig")}));
}

TEST_F(ArchiveInstallerTest, AnArchiveThatCannotBeStampedIsAFailedInstall)
{
    const QString line = release().add({QStringLiteral("\\bin\\a.dll"), "nuova", kReleaseTime, 0644});
    // The line keeps everything up to and including ",|", followed by the non-numeric fields
    // "uno,due", which the installer cannot turn into the archive's date.
    install(line.left(line.indexOf(QLatin1String(",|")) + 2) + QStringLiteral("uno,due"));
    EXPECT_FALSE(flags.allOk);
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines().at(0).contains(QLatin1String("impossibile impostare la data dell'archivio")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("bin/a.dll")));
}

TEST_F(ArchiveInstallerTest, TheStructureDatabaseIsNoted)
{
    install(release().add({QStringLiteral("\\Parametri\\StrutturaBase.mdb"), "struttura", kReleaseTime, 0644}));
    EXPECT_TRUE(flags.structure);
    EXPECT_TRUE(flags.allOk);
    // QDir name filters ignore case unless told otherwise, so this finds every casing of the name
    // and proves exactly one copy exists.
    EXPECT_EQ(QDir(folder + QStringLiteral("Parametri")).entryList({QStringLiteral("strutturabase.*")}, QDir::Files),
              QStringList{QStringLiteral("StrutturaBase.mdb")});
}

TEST_F(ArchiveInstallerTest, AFileAtTheTopGoesIntoTheProgramFolder)
{
    // A path with a single component lands directly in the program folder, not in a subfolder.
    install(release().add({QStringLiteral("\\Leggimi.txt"), "leggimi", kReleaseTime, 0644}));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Leggimi.txt")));
}

TEST_F(ArchiveInstallerTest, TheFinalCopyMovesWhatLiesInTempButLeavesWhatIsInItsPlace)
{
    writeFile(QStringLiteral("inst/temp/x.dll"), "da temp");
    writeFile(QStringLiteral("inst/temp/y.bat"), "resta");
    // Three lines: one whose file waits in temp, one whose place is temp itself, and one with
    // nothing in temp.
    CopiaFileFine(folder, {listLine(QStringLiteral("\\bin\\x.dll"), 7, kReleaseTime),
                           listLine(QStringLiteral("\\temp\\y.bat"), 5, kReleaseTime),
                           listLine(QStringLiteral("\\bin\\assente.dll"), 5, kReleaseTime)});
    QFile copied(folder + QStringLiteral("bin/x.dll"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("da temp"));
    // x.dll has left temp, y.bat stays where its line puts it, and the absent file neither leaves
    // anything nor stops the copy.
    EXPECT_EQ(tempEntries(), QStringList{QStringLiteral("y.bat")});
}

} // namespace
