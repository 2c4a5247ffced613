#pragma once
// Shared by the tests of the report layer and of the modules that print: real
// processes (torreport, brx_mkinstall, poppler's tools, python3's zipfile) and
// the fixture databases, built from their descriptions.
#include <QString>
#include <QStringList>

#include <optional>

namespace reporttest {

// A program's run as text (runTool's, read as UTF-8): the tests compare texts.
struct ProcessRun {
    int exitCode = -1; // -1: did not start, crashed or took longer than a minute
    QString out;
    QString err;
};

ProcessRun run(const QString& program, const QStringList& arguments);

QString torreport();
ProcessRun torreport(const QStringList& arguments);

// The report tests' own descriptions and templates, in the source tree.
QString fixtureDescriptions();
QString fixtureTemplate(const QString& name);

// Builds one described database (e.g. "Prova.mdb") from a descriptions folder
// into folder with brx_mkinstall; the test fails when it cannot. Returns the file.
QString buildDatabase(const QString& descriptions, const QString& folder, const QString& only);
// Applies one description to the database a connection string names.
void buildInto(const QString& descriptions, const QString& connectionString, const QString& only);

QString pdfText(const QString& pdf);   // pdftotext, layout kept
QString pdfTitle(const QString& pdf);  // pdfinfo's Title
int pdfPages(const QString& pdf);
// One entry of a zip file (ODT, XLSX), read with python3's zipfile.
QString zipEntry(const QString& zip, const QString& entry);
// A cell's number in the first sheet of an XLSX (cell e.g. "B2"), read as a
// spreadsheet reads it: the cell's <v> as an XML number, whatever this
// process's locale. None when the cell is missing, or holds no such number.
std::optional<double> sheetNumber(const QString& xlsx, const QString& cell);

// A program on a display of its own (xvfb-run -a), screen e.g. "1280x900x24".
ProcessRun runUnderXvfb(const QString& screen, const QString& program, const QStringList& arguments);

// A screenshot sampled every other pixel: how many samples are white paper
// (grey above 250) and how many dark text (grey below 80). samples is 0 when
// the picture cannot be read.
struct PageShades {
    int white = 0;
    int dark = 0;
    int samples = 0;
};
PageShades pageShades(const QString& picture);

} // namespace reporttest
