/*
 * Helpers that let the report tests drive real processes and read what they produce. run turns a
 * tool run into UTF-8 text, and the other helpers build on it: they locate torreport and the
 * fixtures, build fixture databases with brx_mkinstall, read PDFs through pdftotext and pdfinfo,
 * and read zip entries through python3. sheetNumber streams the first sheet's XML out of an XLSX
 * to find one cell's number. The build helpers report failure through EXPECT_EQ and still return,
 * so a caller carries on with a path that may not exist. pageShades works on an image file alone,
 * with no process.
 */
#include "ReportTestSupport.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace reporttest {

ProcessRun run(const QString& program, const QStringList& arguments)
{
    const ToolRun r = runTool(program, arguments);
    return {r.exitCode, QString::fromUtf8(r.out), QString::fromUtf8(r.err)};
}

QString torreport() { return testBinDir() + QStringLiteral("/torreport"); }

ProcessRun torreport(const QStringList& arguments) { return run(torreport(), arguments); }

QString fixtureDescriptions() { return testSourceDir() + QStringLiteral("/platform/report/tests/databases"); }

QString fixtureTemplate(const QString& name)
{
    return testSourceDir() + QStringLiteral("/platform/report/tests/templates/") + name;
}

static QString builder()
{
    // The builder is found under the BRX_BUILD_DIR environment variable. cleanPath folds away the
    // doubled separators the join may leave.
    return QDir::cleanPath(QString::fromLocal8Bit(qgetenv("BRX_BUILD_DIR")) + QStringLiteral("/tools/brx_mkinstall"));
}

QString buildDatabase(const QString& descriptions, const QString& folder, const QString& only)
{
    // "--only" restricts the build to the one named description. The returned path is composed
    // here, not reported by the tool, so it is returned even when the build failed.
    const ProcessRun r = run(builder(), {descriptions, folder, QStringLiteral("--only"), only});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QDir(folder).filePath(only);
}

void buildInto(const QString& descriptions, const QString& connectionString, const QString& only)
{
    const ProcessRun r = run(builder(), {descriptions, QStringLiteral("--connection"), connectionString,
                                  QStringLiteral("--only"), only});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

QString pdfText(const QString& pdf)
{
    // "-" sends the text to stdout, which run captures.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
}

static QString pdfInfo(const QString& pdf, const QString& key)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf}).out;
    // pdfinfo prints one "Key: value" line per field. MultilineOption lets ^ and $ match at each
    // line, and capture 1 is the value. A missing key gives an empty string, which pdfPages turns
    // into 0.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

QString pdfTitle(const QString& pdf) { return pdfInfo(pdf, QStringLiteral("Title")); }

int pdfPages(const QString& pdf) { return pdfInfo(pdf, QStringLiteral("Pages")).toInt(); }

QString zipEntry(const QString& zip, const QString& entry)
{
    // The zip path and entry name reach the script as argv. The entry's bytes are decoded as UTF-8
    // and written to stdout, which run reads as UTF-8.
    const ProcessRun r = run(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())"),
                       zip, entry});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out;
}

std::optional<double> sheetNumber(const QString& xlsx, const QString& cell)
{
    QXmlStreamReader sheet(zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!sheet.atEnd()) {
        // Skips every token until the start tag of a <c> element whose r attribute equals cell,
        // e.g. "B2".
        if (sheet.readNext() != QXmlStreamReader::StartElement || sheet.name() != u"c"
            || sheet.attributes().value(QStringLiteral("r")) != cell)
            continue;
        // a number cell has no type, or "n"; its <v> is an xsd:double
        const QStringView type = sheet.attributes().value(QStringLiteral("t"));
        // A cell of any other type, e.g. "s" for a shared string, holds no number of its own.
        if (!type.isEmpty() && type != u"n")
            return std::nullopt;
        // Walks the cell's children, skipping any that are not <v> (such as a formula).
        // readNextStartElement returns false at </c>, which ends the loop.
        while (sheet.readNextStartElement()) {
            if (sheet.name() != u"v") {
                sheet.skipCurrentElement();
                continue;
            }
            bool ok = false;
            const double value = sheet.readElementText().toDouble(&ok);
            return ok ? std::optional<double>(value) : std::nullopt;
        }
        // The cell was found but has no <v>.
        return std::nullopt;
    }
    return std::nullopt;
}

ProcessRun runUnderXvfb(const QString& screen, const QString& program, const QStringList& arguments)
{
    // QT_QPA_PLATFORM=xcb stays set until this function returns. "-a" lets xvfb-run pick a free
    // display, and "-s" hands the screen spec to the server.
    const ScopedEnv platformName("QT_QPA_PLATFORM", "xcb");
    return run(QStringLiteral("/usr/bin/xvfb-run"),
               QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 ") + screen, program}
                   + arguments);
}

PageShades pageShades(const QString& picture)
{
    const QImage image(picture);
    PageShades shades;
    if (image.isNull())
        return shades;
    // Stepping by 2 on both axes samples a quarter of the pixels; a 1280x900 image gives 640*450 =
    // 288000 samples. Greys from 80 to 250 count in neither bucket.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const int grey = qGray(image.pixel(x, y));
            shades.white += grey > 250;
            shades.dark += grey < 80;
            ++shades.samples;
        }
    }
    return shades;
}

} // namespace reporttest
