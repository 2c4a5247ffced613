// The register's exports: "&Excel", "&Word" and "&PDF" write Registro<n> files
// in export/Xls, export/Doc and export/pdf, never over an earlier one, and open
// each once; an export that cannot be written opens nothing and leaves no file.
#include "RegisterFixture.h"

#include "modules/registerprint/FrmStampaCassa.h"
#include "modules/registerprint/ModuloStampa.h"
#include "platform/errors/Error.h"
#include "platform/paths/DataAccess.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "tests/support/SmallFilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// One export button under test, with the subfolder of export/ and the file extension it is
// expected to write.
struct FormatCase {
    const char* name;
    // Pointer to a member function of the window, called as (w.*button)() so each case clicks its
    // own button.
    void (torstampaa::FrmStampaCassa::*button)();
    const char* folder;
    const char* extension;
};

// Lets gtest print a case by its name instead of by its raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// The Word case calls CmdXls_Click and expects an .odt in Doc; the Excel case expects .xlsx in
// Xls.
const FormatCase kFormats[] = {
    {"Excel", &torstampaa::FrmStampaCassa::CmdExportExcel_Click, "Xls", "xlsx"},
    {"Word", &torstampaa::FrmStampaCassa::CmdXls_Click, "Doc", "odt"},
    {"Pdf", &torstampaa::FrmStampaCassa::CmdPdf_Click, "pdf", "pdf"},
};

// The fixture's four winnings inside the default period; the export's text must hold each one.
const char* const kTickets[] = {"T-FEB-01", "T-FEB-15", "T-FEB-29", "T-FEB-29-1430"};

class ExportTest : public RegisterTest, public ::testing::WithParamInterface<FormatCase> {
protected:
    QString folder() const { return percorso() + QStringLiteral("export/") + QLatin1String(GetParam().folder); }

    QStringList files() const
    {
        // Hidden files are listed too, so a leftover hidden file in the folder would change the
        // count.
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // The export's text: the PDF's as pdftotext gives it, the XML of the ODT's
    // content or of the spreadsheet's sheet and shared texts.
    QString content(const QString& file) const
    {
        const QString ext = QLatin1String(GetParam().extension);
        if (ext == u"pdf")
            return reporttest::pdfText(file);
        if (ext == u"odt")
            return reporttest::zipEntry(file, QStringLiteral("content.xml"));
        return reporttest::zipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"))
            + reporttest::zipEntry(file, QStringLiteral("xl/sharedStrings.xml"));
    }

    // The winnings' lines: ODT table rows and spreadsheet rows that hold a ticket.
    int rowsWithATicket(const QString& xml) const
    {
        const QString row = QLatin1String(GetParam().extension) == u"odt" ? QStringLiteral("table:table-row")
                                                                          : QStringLiteral("row");
        // The pattern needs a space or '>' after the tag name, so only opening tags count: closing
        // tags and longer names that begin with the same letters are not counted.
        return int(xml.count(QRegularExpression(QStringLiteral("<%1[ >]").arg(row))));
    }
};

TEST_P(ExportTest, WritesANewFileEachTimeAndOpensIt)
{
    // Two clicks in a row must give two different files, because an export never overwrites an
    // earlier one.
    auto& w = window();
    (w.*GetParam().button)();
    (w.*GetParam().button)();
    ASSERT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    const QStringList written = files();
    ASSERT_EQ(written.size(), 2) << written.join(u' ').toStdString();
    // Accepts Registro0 to Registro999 with no leading zeros, in the case's extension.
    const QRegularExpression name(QStringLiteral("^Registro([0-9]|[1-9][0-9]{1,2})\\.%1$").arg(QLatin1String(GetParam().extension)));
    // the register names the hall's customers: its exports carry the rule of personal data
    const mode_t rule = platform::paths::dataAccessOf(percorso()).fileMode();
    for (const QString& f : written) {
        EXPECT_TRUE(name.match(f).hasMatch()) << f.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder() + u'/' + f).constData(), &st), 0);
        // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
        EXPECT_EQ(st.st_mode & 07777, rule) << f.toStdString();
    }
    // Both sides are sorted by name, so the order in which the files were opened does not matter.
    QStringList sorted = opened();
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{folder() + u'/' + written[0], folder() + u'/' + written[1]}));

    const QString text = content(folder() + u'/' + written[0]);
    for (const char* ticket : kTickets)
        EXPECT_TRUE(text.contains(QLatin1String(ticket))) << ticket << "\n" << text.toStdString();
    // These two winnings fall just outside the period, one on each side, so neither may appear.
    EXPECT_FALSE(text.contains(QStringLiteral("T-MAR-01")));
    EXPECT_FALSE(text.contains(QStringLiteral("T-GEN-31")));
    if (QLatin1String(GetParam().extension) == u"pdf") {
        EXPECT_TRUE(text.contains(QStringLiteral("Registro Dal 01/02/2024 al 29/02/2024"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("mrossi - SALA ROMA"))) << text.toStdString();
        EXPECT_EQ(reporttest::pdfTitle(folder() + u'/' + written[0]), u"Registro antiriciclaggio delle vincite");
    } else {
        // ODT: the header row and one row per winning (and the layout tables of
        // header and footer); XLSX: the header row and one row per winning
        const int rows = rowsWithATicket(text);
        // Example: ODT expects 1 header + 4 winnings + 2 layout tables = 7 rows; XLSX expects 1 +
        // 4 = 5.
        EXPECT_EQ(rows, QLatin1String(GetParam().extension) == u"odt" ? 1 + 4 + 2 : 1 + 4) << text.toStdString();
    }
}

TEST_P(ExportTest, FoldersAreFoundWithoutRegardToCase)
{
    // Only upper-case folders exist beforehand; the export must reuse them rather than create a
    // lower-case export tree.
    ASSERT_TRUE(QDir().mkpath(percorso() + QStringLiteral("EXPORT/") + QString::fromLatin1(GetParam().folder).toUpper()));
    auto& w = window();
    (w.*GetParam().button)();
    ASSERT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(QDir(percorso() + QStringLiteral("EXPORT/") + QString::fromLatin1(GetParam().folder).toUpper())
                  .entryList(QDir::Files)
                  .size(),
              1);
    EXPECT_FALSE(QFileInfo::exists(percorso() + QStringLiteral("export")));
}

TEST_P(ExportTest, AnExportFolderThatCannotBeMadeGivesOneBoxAndNoFile)
{
    // A plain file named export takes the place of the folder, so the folder cannot be created.
    QFile inPlace(percorso() + QStringLiteral("export"));
    ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly));
    inPlace.close();
    auto& w = window();
    (w.*GetParam().button)();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().startsWith(QStringLiteral("TorStampaA|Impossibile creare la cartella")))
        << boxes().first().toStdString();
    EXPECT_TRUE(opened().isEmpty());
    // After the failure the buttons are enabled again and the window can still be used.
    EXPECT_TRUE(w.CmdPdf->isEnabled());
}

TEST_P(ExportTest, AFormatFolderInThePlaceOfAFileGivesOneBoxAndNoFile)
{
    ASSERT_TRUE(QDir().mkpath(percorso() + QStringLiteral("export")));
    QFile inPlace(percorso() + QStringLiteral("export/") + QLatin1String(GetParam().folder));
    ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly));
    inPlace.close();
    auto& w = window();
    (w.*GetParam().button)();
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_TRUE(opened().isEmpty());
    // The blocking file is the only entry left in export: the export made no folder and no file.
    EXPECT_EQ(QDir(percorso() + QStringLiteral("export")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QString::fromLatin1(GetParam().folder)});
}

TEST_P(ExportTest, AFullDiskGivesOneBoxWithItsReasonAndNoFile)
{
    // A 1 MiB filesystem that the test can fill up.
    SmallFilesystem fs(1024 * 1024);
    ASSERT_TRUE(fs.isMounted());
    ASSERT_TRUE(QDir().mkpath(percorso() + QStringLiteral("export")));
    // the format's folder lies on the small disk
    ASSERT_TRUE(QFile::link(fs.path(), folder()));
    // Fills the filesystem, leaving no free space, so any write fails with ENOSPC.
    fs.fill(0);
    auto& w = window();
    (w.*GetParam().button)();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << boxes().first().toStdString();
    EXPECT_TRUE(opened().isEmpty());
    // Only the filler remains: a failed write leaves no partial export behind.
    EXPECT_EQ(QDir(fs.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".filler")});
}

TEST_P(ExportTest, WhenEveryNameIsTakenNothingIsOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    // The names are lower case, yet the test expects all 1000 to count as taken, so the name
    // search ignores case.
    for (int n = 0; n < 1000; ++n) {
        QFile f(folder() + QStringLiteral("/registro%1.%2").arg(n).arg(QLatin1String(GetParam().extension)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("prima");
    }
    auto& w = window();
    (w.*GetParam().button)();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().contains(QStringLiteral("già tutti usati"))) << boxes().first().toStdString();
    EXPECT_TRUE(opened().isEmpty());
    // Still exactly the 1000 files from before: none was replaced and none was added.
    EXPECT_EQ(files().size(), 1000);
    QFile first(folder() + QStringLiteral("/registro0.") + QLatin1String(GetParam().extension));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), "prima");
}

// Each instance is named after its case, for example Registro/ExportTest.X/Pdf.
INSTANTIATE_TEST_SUITE_P(Registro, ExportTest, ::testing::ValuesIn(kFormats),
                         [](const auto& param) { return std::string(param.param.name); });

class NewExportFile : public TempDirTest {};

TEST_F(NewExportFile, TakesTheOneNameLeft)
{
    // Every number from 0 to 999 except 417 is taken, so 417 is the only free name.
    for (int n = 0; n < 1000; ++n) {
        if (n == 417)
            continue;
        QFile f(path(QStringLiteral("Registro%1.pdf").arg(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(torstampaa::ModuloStampa::newExportFile(path(), QStringLiteral("Registro"), QStringLiteral(".pdf")),
              path(QStringLiteral("Registro417.pdf")));
}

} // namespace
