/*
 * Holds the register's own print helpers: loading the print lists and choosing the page to offer,
 * copying rows in new-keys mode, and setting up a report then writing it as .xlsx, .odt or .pdf.
 * It also locates the "Brixola" work folder and picks an unused export file name. The exports
 * first call ImpostaEsportazione, which points the report at the work copy in workFolder().
 */
#include "modules/registerprint/ModuloStampa.h"

#include "modules/winnings/FrmAnteprima.h"
#include "modules/winnings/ModuloStampa.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSet>
#include <QTabWidget>

namespace torstampaa::ModuloStampa {

using platform::Error;
using platform::report::Report;

namespace {

// Page indices of Pers, matching the order FrmStampaCassa adds "Stampe Base" and "Personalizzate".
constexpr int kBasePage = 0;
constexpr int kCustomisedPage = 1;
// Export names are numbered 0 to 999.
constexpr int kFileNumbers = 1000;
constexpr int kFileExists = 58; // "File already exists"

void chooseFirst(QTabWidget* Pers, int pagina, QListWidget* lista)
{
    Pers->setCurrentIndex(pagina);
    lista->setCurrentRow(0);
}

enum class Format { Xlsx, Odt, Pdf };

void exportAs(Report& report, const platform::host::Applicazione& host, const QString& percorsoFile,
              const QString& descrizione, const QString& percorsoTemplate, Format formato)
{
    ImpostaEsportazione(report, host, descrizione, percorsoTemplate);
    switch (formato) {
    case Format::Xlsx: report.exportXlsx(percorsoFile); break;
    case Format::Odt: report.exportOdt(percorsoFile); break;
    case Format::Pdf: report.exportPdf(percorsoFile); break;
    }
}

} // namespace

// The customised list is chosen second, so its page wins when both lists have entries.
void CaricaStampe(torvincite::ModuloStampa::PrintWork& print, QListWidget* List1, QListWidget* List2,
                  QTabWidget* Pers)
{
    print.CaricaStampe(List1, List2);
    if (List1->count() > 0)
        chooseFirst(Pers, kBasePage, List1);
    if (List2->count() > 0)
        chooseFirst(Pers, kCustomisedPage, List2);
}

void CopiaRecordset(torvincite::ModuloStampa::PrintWork& print, QProgressBar* Bar1, const QString& campi,
                    const torvincite::ModuloStampa::Origine& origine, const QString& tabellaDestinazione,
                    const QString& chiave)
{
    constexpr int kNewKeysOnly = 1;
    print.CopiaRecordset(Bar1, campi, origine, tabellaDestinazione, kNewKeysOnly, chiave);
}

// Sets everything on the calling thread, so the write itself can then run on another.
void ImpostaEsportazione(Report& report, const platform::host::Applicazione& host, const QString& descrizione,
                         const QString& percorsoTemplate)
{
    report.setTitle(descrizione);
    report.setAuthor(torvincite::testoAutore(host, torvincite::AuthorForm::Register));
    // the register names the hall's customers: its exports are personal data
    report.setDataAccess(platform::paths::dataAccessOf(host.percorso()));
    report.setOption(Report::Option::EnableParameterPrompting, false);
    report.setOption(Report::Option::DiscardSavedData, true);
    // With an empty template path, the report keeps its own data file.
    if (!percorsoTemplate.isEmpty())
        report.setDataFile(platform::paths::join(workFolder(), torvincite::ModuloStampa::NomeFile(percorsoTemplate)));
}

void EsportaExcel(Report& report, const platform::host::Applicazione& host, const QString& percorsoFile,
                  const QString& descrizione, const QString& percorsoTemplate)
{
    exportAs(report, host, percorsoFile, descrizione, percorsoTemplate, Format::Xlsx);
}

void EsportaWord(Report& report, const platform::host::Applicazione& host, const QString& percorsoFile,
                 const QString& descrizione, const QString& percorsoTemplate)
{
    exportAs(report, host, percorsoFile, descrizione, percorsoTemplate, Format::Odt);
}

void EsportaPdf(Report& report, const platform::host::Applicazione& host, const QString& percorsoFile,
                const QString& descrizione, const QString& percorsoTemplate)
{
    exportAs(report, host, percorsoFile, descrizione, percorsoTemplate, Format::Pdf);
}

// Each call returns the same private folder; an empty path means it could not be made and throws
// PathNotFound.
QString workFolder()
{
    const QString folder = platform::paths::privateTempFolder(QStringLiteral("Brixola"));
    if (folder.isEmpty())
        throw Error(Error::PathNotFound, QStringLiteral("Impossibile creare la cartella temporanea della stampa."));
    return folder;
}

// Example: with key "Registro" and extension ".pdf", existing "Registro0.PDF" and "registro1.pdf"
// both count as taken. One of 2 to 999 is drawn, for instance Registro512.pdf.
QString newExportFile(const QString& folder, const QString& key, const QString& extension)
{
    // the names taken are listed once: an existing name is found without regard to case
    QSet<QString> taken;
    // Folders and hidden entries count too, so no name equal to one of them is handed out.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        taken.insert(name.toLower());
    QList<int> free;
    for (int n = 0; n < kFileNumbers; ++n)
        if (!taken.contains((key + QString::number(n) + extension).toLower()))
            free.append(n);
    if (free.isEmpty())
        throw Error(kFileExists,
                    QStringLiteral("Nella cartella '%1' i nomi da %2%3 a %2%4%3 sono già tutti usati: spostare o "
                                   "eliminare le esportazioni precedenti.")
                        .arg(folder, key, extension)
                        .arg(0)
                        .arg(kFileNumbers - 1));
    // bounded(size) gives an index from 0 to size - 1, so the draw always hits a free number.
    const int n = free.at(QRandomGenerator::global()->bounded(int(free.size())));
    return platform::paths::join(folder, key + QString::number(n) + extension);
}

} // namespace torstampaa::ModuloStampa
