#pragma once
// The register print's own print procedures, beside the winnings module's
// (modules/winnings/ModuloStampa.h) that this library links too, with its check
// of the chosen print: the lists of register prints, the row copier with its
// key, and the three exports to files.
#include "modules/winnings/ModuloStampa.h"

#include <QString>

class QListWidget;
class QProgressBar;
class QTabWidget;

namespace platform::host {
class Applicazione;
}
namespace platform::report {
class Report;
}
namespace torvincite::ModuloStampa {
class PrintWork;
}

namespace torstampaa::ModuloStampa {

// Fills the two lists with the prints of the print's key (the winnings module's
// CaricaStampe) and shows the page to offer first with its first entry chosen:
// "Personalizzate" when it has entries, else "Stampe Base" when it has.
void CaricaStampe(torvincite::ModuloStampa::PrintWork& print, QListWidget* List1, QListWidget* List2,
                  QTabWidget* Pers);

// Adds every source row whose key the destination's table lacks, with the
// listed columns (the winnings module's copier in its key mode). Throws
// platform::Error naming a listed column missing on either side, or the row a
// value of which the destination refuses; the table is then as it was.
void CopiaRecordset(torvincite::ModuloStampa::PrintWork& print, QProgressBar* Bar1, const QString& campi,
                    const torvincite::ModuloStampa::Origine& origine, const QString& tabellaDestinazione,
                    const QString& chiave);

// The three exports of the register: the report's title and author (the host's
// operator and company), its data
// read from the work copy of the template (the Brixola folder's copy of
// percorsoTemplate's file; the report's own data when it is ""), then the file
// written whole. Throw platform::Error; no partial file is left.
void EsportaExcel(platform::report::Report& report, const platform::host::Applicazione& host, const QString& percorsoFile, const QString& descrizione,
                  const QString& percorsoTemplate);
void EsportaWord(platform::report::Report& report, const platform::host::Applicazione& host, const QString& percorsoFile, const QString& descrizione,
                 const QString& percorsoTemplate);
void EsportaPdf(platform::report::Report& report, const platform::host::Applicazione& host, const QString& percorsoFile, const QString& descrizione,
                const QString& percorsoTemplate);
// What the three exports set on the report before it writes (title, author,
// options, the work copy as its data file), on the window's thread; the report
// may then write on another.
void ImpostaEsportazione(platform::report::Report& report, const platform::host::Applicazione& host,
                         const QString& descrizione,
                         const QString& percorsoTemplate);

// The private temporary folder of the register's work copies ("%temp%\Brixola").
QString workFolder();

// A new file in folder: the key, a number from 0 to 999 not taken yet (drawn
// at random), and the extension (".pdf"). Throws platform::Error when all 1000
// names are taken: an earlier export is never overwritten.
QString newExportFile(const QString& folder, const QString& key, const QString& extension);

} // namespace torstampaa::ModuloStampa
