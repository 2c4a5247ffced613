// Compacting a company kept in a database file from the console's companies
// panel: the backup copy, the smaller file, the box; refusals and failures that
// leave the file as it was.
#include "console/src/CompanyCompaction.h"
#include "console/tests/WindowFixture.h"
#include "platform/host/tests/InstallationCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <sys/stat.h>

namespace {

using amministrazione::compactionReport;
using amministrazione::megabytesText;

// The unit that megabytesText divides by, so 10 * kMegabyte prints as 10,00.
constexpr qint64 kMegabyte = 1024 * 1024;

// SHA-256 of the file's whole content, in hex. A file that cannot be opened gives an empty array,
// so two missing files compare equal.
QByteArray checksum(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256).toHex();
}

// ---- the box's figures ------------------------------------------------------------------

struct MegabytesCase {
    qint64 bytes;
    const char* text;
};

class MegabytesTextTest : public ::testing::TestWithParam<MegabytesCase> {};

TEST_P(MegabytesTextTest, TwoDecimalsWithTheDecimalComma)
{
    EXPECT_EQ(megabytesText(GetParam().bytes), QString::fromUtf8(GetParam().text));
}

// Values round to the nearest hundredth. kMegabyte / 200 is 0.005 MB, so one byte under it gives
// 0,00 and one byte over gives 0,01. A single negative byte prints 0,00 with no sign, while half a
// megabyte below zero prints -0,50.
INSTANTIATE_TEST_SUITE_P(Sizes, MegabytesTextTest,
                         ::testing::Values(MegabytesCase{10 * kMegabyte, "10,00"}, MegabytesCase{0, "0,00"},
                                           MegabytesCase{kMegabyte * 3 / 2, "1,50"},
                                           MegabytesCase{kMegabyte / 200 - 1, "0,00"},
                                           MegabytesCase{kMegabyte / 200 + 1, "0,01"},
                                           MegabytesCase{1234 * kMegabyte + kMegabyte / 4, "1234,25"},
                                           MegabytesCase{-kMegabyte / 2, "-0,50"}, MegabytesCase{-1, "0,00"}));

TEST(CompactionReportTest, TenMegabytesCompactedToFive)
{
    // The recovered figure is before minus after, 10,00 - 5,00 = 5,00, and the lines are joined by
    // carriage returns.
    EXPECT_EQ(compactionReport(10 * kMegabyte, 5 * kMegabyte),
              QStringLiteral("Compattazione del database terminata con successo.\r"
                             "Prima della compattazione: 10,00 MB\r"
                             "Dopo la compattazione: 5,00 MB\r"
                             "Recuperati: 5,00 MB"));
}

// ---- the command ------------------------------------------------------------------------

class CompactionTest : public ConsoleWindowTest {
protected:
    // A company on a copy of the demo's file, grown by rows that were then deleted;
    // addPath: its file under database/ (else a full path elsewhere).
    void addBloatedCompany(bool addPath)
    {
        // Under the program folder, the file, its backup in Backup/ and the scratch file with a ~
        // prefix all follow from the company code.
        if (addPath) {
            file = folder + QStringLiteral("database/COMPA.mdb");
            addFileCompany(QStringLiteral("COMPA"));
            backup = folder + QStringLiteral("Backup/COMPA.mdb.bck");
            temp = folder + QStringLiteral("database/~COMPA.mdb");
        } else {
            file = folder + QStringLiteral("altrove/Ditta Uno.mdb");
            hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), file);
            // The company row has AddPath false, so Database holds the full path of a file outside
            // database/.
            suite()->execute(QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso, connessione, Database, "
                                            "connessione2, AddPath) values (?, ?, ?, ?, ?, ?)"),
                             {QStringLiteral("COMPA"), QStringLiteral("Compa"),
                              QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="), file,
                              QStringLiteral(";Uid=Admin;Pwd=;"), false});
            // In this case the backup and the scratch file sit beside the file itself.
            backup = file + QStringLiteral(".bck");
            temp = file + QStringLiteral("~1.mdb");
        }
        auto company = hosttest::openAccess(file);
        company->execute(QStringLiteral("create table Ingombro (testo memo)"));
        auto insert = company->prepare(QStringLiteral("insert into Ingombro (testo) values (?)"));
        platform::db::Transaction transaction(*company);
        // 2000 rows of 1000 characters each grow the file. Deleting them leaves that space free
        // for the compaction to recover.
        for (int i = 0; i < 2000; ++i)
            insert.exec({QString(1000, QLatin1Char('a' + i % 26))});
        transaction.commit();
        company->execute(QStringLiteral("delete from Ingombro"));
        // The operator count is kept to check that the reopened company sees the same data.
        operators = company->scalar(QStringLiteral("select count(*) from operatori")).toInt();
    }

    // Opens the console on the company's view, as a click in the tree does.
    void chooseCompany()
    {
        ASSERT_TRUE(openConsole());
        window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:COMPA")));
        // The click must have shown the compaction button and made COMPA the open, current
        // company.
        ASSERT_FALSE(windowControl<QPushButton>("cmdCompatta")->isHidden());
        ASSERT_EQ(state.AziendaCorrente, QStringLiteral("COMPA"));
        ASSERT_TRUE(state.ConnessioneDitta);
        // Boxes left from opening the console are dropped, so each test sees only those of the
        // compaction.
        boxes->clear();
    }

    QString serviceBox(const QString& number, const QString& description) const
    {
        // The box that a refused or failed compaction gives: title, error number, description and
        // the closing hint.
        return QStringLiteral("Service|Errore durante il tentativo di compattazione del database: \rNumero errore: ")
            + number + QStringLiteral("\rDescrizione: ") + description
            + QStringLiteral("\rIl database potrebbe essere aperto");
    }

    QString file, backup, temp;
    int operators = 0;
};

class CompactionPlaceTest : public CompactionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CompactionPlaceTest, TheFileShrinksItsCopyIsTheBackupAndTheCompanyIsOpenAgain)
{
    // true puts the file under database/; false names it by full path elsewhere.
    addBloatedCompany(GetParam());
    // Sessions that do not block: a closed one of this company, an active one of another.
    addSession(QStringLiteral("CASSA1"), QStringLiteral("ANNA"), QStringLiteral("COMPA"), QStringLiteral("PC"), false);
    addSession(QStringLiteral("CASSA2"), QStringLiteral("BRUNO"), QStringLiteral("DEMO"));
    ASSERT_NO_FATAL_FAILURE(chooseCompany());
    const QByteArray before = checksum(file);
    const qint64 sizeBefore = QFileInfo(file).size();
    // Checks that the file really grew, so the halving asserted below is meaningful.
    ASSERT_GT(sizeBefore, 2 * kMegabyte);

    window->cmdCompatta_Click();

    const qint64 sizeAfter = QFileInfo(file).size();
    // The freed space is gone, leaving the file under half its earlier size.
    EXPECT_LT(sizeAfter, sizeBefore / 2);
    EXPECT_EQ(checksum(backup), before) << "the backup is the file as it was";
    EXPECT_FALSE(QFileInfo::exists(temp));
    ASSERT_EQ(boxLines(), QStringList{QStringLiteral("COMPATTAZIONE DATABASE|")
                                      + compactionReport(sizeBefore, sizeAfter)});
    EXPECT_EQ(boxes->shown().first().message.icon, platform::ui::Icon::Information);
    // Of the files in that folder whose names contain the base name, only the file itself may
    // remain once the backup is set aside.
    QStringList left = QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden)
                           .filter(QFileInfo(file).completeBaseName());
    left.removeAll(QFileInfo(backup).fileName());
    EXPECT_EQ(left, QStringList{QFileInfo(file).fileName()}) << "no journal or scratch file is left";

    ASSERT_TRUE(state.ConnessioneDitta) << "the company is open again";
    EXPECT_EQ(state.ConnessioneDitta->scalar(QStringLiteral("select count(*) from operatori")).toInt(), operators);
    auto company = hosttest::openAccess(file);
    // The reopened file is back in delete journal mode and passes an integrity check.
    EXPECT_EQ(company->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    EXPECT_EQ(company->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_TRUE(endedWith.isEmpty());
}

// Names the two cases in the test output.
INSTANTIATE_TEST_SUITE_P(Console, CompactionPlaceTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "UnderTheProgramFolder" : "ByFullPath"; });

TEST_F(CompactionTest, AnActiveSessionOfTheCompanyRefusesItAndLeavesTheFileAlone)
{
    addBloatedCompany(true);
    // The session's company code is in lowercase, yet it still blocks COMPA.
    addSession(QStringLiteral("CASSA1"), QStringLiteral("ANNA"), QStringLiteral("compa"));
    ASSERT_NO_FATAL_FAILURE(chooseCompany());
    const QByteArray before = checksum(file);

    window->cmdCompatta_Click();

    // Error 70, with the company code in the description.
    EXPECT_EQ(boxLines(), QStringList{serviceBox(QStringLiteral("70"), QStringLiteral("Il database dell'azienda COMPA "
                                                                                      "è in uso in una sessione attiva"))});
    EXPECT_EQ(boxes->shown().first().message.icon, platform::ui::Icon::Critical);
    EXPECT_EQ(checksum(file), before);
    // The compaction was refused before any copy, so there is no backup.
    EXPECT_FALSE(QFileInfo::exists(backup));
    EXPECT_TRUE(state.ConnessioneDitta) << "the company stays open";
}

TEST_F(CompactionTest, AMissingFileGivesTheBoxAndTheFailedReopenIsReported)
{
    addBloatedCompany(true);
    ASSERT_NO_FATAL_FAILURE(chooseCompany());
    // The file vanishes after the company was opened.
    ASSERT_TRUE(QFile::remove(file));

    window->cmdCompatta_Click();

    const QStringList lines = boxLines();
    // Two boxes: the compaction error, then the failed reopening of the company.
    ASSERT_EQ(lines.size(), 2) << boxText().toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Service|Errore durante il tentativo di compattazione del "
                                                      "database: \rNumero errore: ")))
        << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("Errore nella funzione ApriDitta Parametro:>COMPA")))
        << lines.at(1).toStdString();
    EXPECT_FALSE(QFileInfo::exists(file)) << "a missing database is never created";
    EXPECT_FALSE(QFileInfo::exists(backup));
    // The company stays closed after the failed reopen.
    EXPECT_FALSE(state.ConnessioneDitta);
    EXPECT_TRUE(endedWith.isEmpty());
}

TEST_F(CompactionTest, AFileLockedAfterTheCopyIsLeftAsItIsUnderThePrograms)
{
    addBloatedCompany(true);
    ASSERT_NO_FATAL_FAILURE(chooseCompany());
    const QByteArray before = checksum(file);
    const auto inode = [this] {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        return st.st_ino;
    };
    // The file's inode number shows whether the file was replaced rather than rewritten in place.
    const ino_t inodeBefore = inode();
    // Another workstation reading: the copy can be made, the compaction cannot.
    auto reader = hosttest::openAccess(file);
    // An open read transaction lets the backup be copied but makes the compaction itself fail.
    reader->beginTransaction();
    reader->scalar(QStringLiteral("select count(*) from operatori"));

    window->cmdCompatta_Click();


    ASSERT_EQ(boxLines().size(), 1) << boxText().toStdString();
    EXPECT_TRUE(boxLines().first().startsWith(QStringLiteral("Service|"))) << boxText().toStdString();
    EXPECT_TRUE(boxLines().first().endsWith(QStringLiteral("\rIl database potrebbe essere aperto")));
    EXPECT_EQ(checksum(backup), before);
    // Both the backup and the file hold the original contents.
    EXPECT_EQ(checksum(file), before);
    EXPECT_FALSE(QFileInfo::exists(temp));
    ASSERT_TRUE(state.ConnessioneDitta);
    EXPECT_EQ(state.ConnessioneDitta->scalar(QStringLiteral("select count(*) from operatori")).toInt(), operators);

    // The same file, so the workstation holding it open goes on writing it.
    EXPECT_EQ(inode(), inodeBefore);
    reader->rollback();
    // Once the reader lets go of its transaction, it can write to the same file.
    EXPECT_NO_THROW(reader->execute(QStringLiteral("create table DopoCompattazione (n integer)")));
}

TEST_F(CompactionTest, AnOldBackupIsNeverCopiedBackWhenThisRunMadeNone)
{
    addBloatedCompany(true);
    ASSERT_NO_FATAL_FAILURE(chooseCompany());
    // A backup left by an earlier run, with contents different from the company file.
    hosttest::copyFile(folder + QStringLiteral("Licenza.mdb"), backup);
    const QByteArray before = checksum(file);
    const QByteArray oldBackup = checksum(backup);
    // Another workstation writing: not even the copy can be made.
    auto writer = hosttest::openAccess(file);
    // A write transaction keeps even the copy from being made.
    writer->beginTransaction(true);

    window->cmdCompatta_Click();

    ASSERT_EQ(boxLines().size(), 1) << boxText().toStdString();
    EXPECT_TRUE(boxLines().first().startsWith(QStringLiteral("Service|"))) << boxText().toStdString();
    EXPECT_EQ(checksum(file), before);
    // The earlier backup is untouched and is never copied over the file.
    EXPECT_EQ(checksum(backup), oldBackup);
    writer->rollback();
    EXPECT_TRUE(state.ConnessioneDitta);
}

TEST_F(CompactionTest, WithoutACurrentCompanyNothingHappens)
{
    ASSERT_TRUE(openConsole());
    ASSERT_TRUE(state.AziendaCorrente.isEmpty());
    window->cmdCompatta_Click();
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
    // Without a current company, not even the Backup folder is created.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Backup")));
}

} // namespace
