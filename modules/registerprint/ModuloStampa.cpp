#include "modules/registerprint/ModuloStampa.h"

#include "frame/LibraryValues.h"
#include "modules/winnings/FrmAnteprima.h"
#include "modules/winnings/ModuloStampa.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageService.h"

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

constexpr int kPaginaBase = 0;
constexpr int kPaginaPersonalizzate = 1;
constexpr int kNumeriDiFile = 1000;
constexpr int kFileEsistente = 58; // "File already exists"

void scegliPrima(QTabWidget* Pers, int pagina, QListWidget* lista)
{
    Pers->setCurrentIndex(pagina);
    lista->setCurrentRow(0);
}

enum class Formato { Xlsx, Odt, Pdf };

void esporta(Report& report, const QString& percorsoFile, const QString& descrizione,
             const QString& percorsoTemplate, Formato formato)
{
    ImpostaEsportazione(report, descrizione, percorsoTemplate);
    switch (formato) {
    case Formato::Xlsx: report.exportXlsx(percorsoFile); break;
    case Formato::Odt: report.exportOdt(percorsoFile); break;
    case Formato::Pdf: report.exportPdf(percorsoFile); break;
    }
}

} // namespace

void CaricaStampe(QListWidget* List1, QListWidget* List2, QTabWidget* Pers)
{
    torvincite::ModuloStampa::CaricaStampe(List1, List2);
    if (List1->count() > 0)
        scegliPrima(Pers, kPaginaBase, List1);
    if (List2->count() > 0)
        scegliPrima(Pers, kPaginaPersonalizzate, List2);
}

bool VerificaStampaSelezionata(QListWidget* List1, QListWidget* List2, QTabWidget* Pers)
{
    QListWidget* lista = Pers->currentIndex() == kPaginaPersonalizzate ? List2 : List1;
    if (lista->currentRow() >= 0)
        return true;
    if (lista->count() > 0) {
        lista->setCurrentRow(0);
        return true;
    }
    platform::ui::MsgBox(QStringLiteral("Selezionare una stampa dall'elenco"), platform::ui::Button::Ok,
                         platform::ui::Icon::Information, QStringLiteral("Stampa non selezionata"));
    return false;
}

void CopiaRecordset(QProgressBar* Bar1, const QString& campi, const torvincite::ModuloStampa::Origine& origine,
                    const QString& tabellaDestinazione, const QString& chiave)
{
    constexpr int kSoloChiaviNuove = 1;
    torvincite::ModuloStampa::CopiaRecordset(Bar1, campi, origine, tabellaDestinazione, kSoloChiaviNuove, chiave);
}

void ImpostaEsportazione(Report& report, const QString& descrizione, const QString& percorsoTemplate)
{
    report.setTitle(descrizione);
    report.setAuthor(torvincite::testoAutore(frame::host(), torvincite::AuthorForm::Register));
    report.setOption(Report::Option::EnableParameterPrompting, false);
    report.setOption(Report::Option::DiscardSavedData, true);
    if (!percorsoTemplate.isEmpty())
        report.setDataFile(platform::paths::join(workFolder(), torvincite::ModuloStampa::NomeFile(percorsoTemplate)));
}

void EsportaExcel(Report& report, const QString& percorsoFile, const QString& descrizione,
                  const QString& percorsoTemplate)
{
    esporta(report, percorsoFile, descrizione, percorsoTemplate, Formato::Xlsx);
}

void EsportaWord(Report& report, const QString& percorsoFile, const QString& descrizione,
                 const QString& percorsoTemplate)
{
    esporta(report, percorsoFile, descrizione, percorsoTemplate, Formato::Odt);
}

void EsportaPdf(Report& report, const QString& percorsoFile, const QString& descrizione,
                const QString& percorsoTemplate)
{
    esporta(report, percorsoFile, descrizione, percorsoTemplate, Formato::Pdf);
}

QString workFolder()
{
    const QString folder = platform::paths::privateTempFolder(QStringLiteral("Brixola"));
    if (folder.isEmpty())
        throw Error(Error::PathNotFound, QStringLiteral("Impossibile creare la cartella temporanea della stampa."));
    return folder;
}

QString newExportFile(const QString& folder, const QString& key, const QString& extension)
{
    // the names taken are listed once: an existing name is found without regard to case
    QSet<QString> taken;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        taken.insert(name.toLower());
    QList<int> free;
    for (int n = 0; n < kNumeriDiFile; ++n)
        if (!taken.contains((key + QString::number(n) + extension).toLower()))
            free.append(n);
    if (free.isEmpty())
        throw Error(kFileEsistente,
                    QStringLiteral("Nella cartella '%1' i nomi da %2%3 a %2%4%3 sono già tutti usati: spostare o "
                                   "eliminare le esportazioni precedenti.")
                        .arg(folder, key, extension)
                        .arg(0)
                        .arg(kNumeriDiFile - 1));
    const int n = free.at(QRandomGenerator::global()->bounded(int(free.size())));
    return platform::paths::join(folder, key + QString::number(n) + extension);
}

} // namespace torstampaa::ModuloStampa
