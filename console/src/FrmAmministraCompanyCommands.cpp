// The commands of the console window's companies, users and update panels.
#include "console/src/FrmAmministra.h"

#include "console/src/CompanyCompaction.h"
#include "console/src/ConsoleLauncher.h"
#include "console/src/ConsoleTables.h"
#include "console/src/ModuloAmministratore.h"
#include "console/src/ProgramState.h"
#include "console/src/ServerMemory.h"
#include "platform/db/Recordset.h"
#include "platform/db/RequireOpen.h"
#include "platform/errors/Error.h"
#include "platform/paths/DataAccess.h"
#include "platform/longjob/LongJob.h"
#include "platform/paths/Paths.h"
#include "platform/process/EseguiEAttendi.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WaitCursor.h"

#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>

namespace amministrazione {

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::MsgBox;

const QString CR = QStringLiteral("\r");
// The title of the compaction error box.
const QString kService = QStringLiteral("Service");

// The runtime's "permission denied": the file is in use.
constexpr int kFileInUse = 70;

// Yes/No question whose default button the caller picks: No when deleting a company or undoing an
// update, Yes when deleting a user.
bool confirmed(const QString& question, const QString& title, Button defaultButton, QWidget* parent)
{
    return MsgBox(question, Button::Yes | Button::No, Icon::Question, title, defaultButton, parent) == Button::Yes;
}

// Path of a program in the bin folder under the program folder, found from its Windows name, e.g.
// Schemora.exe.
QString binProgram(const ProgramState& state, const QString& windowsName)
{
    return platform::paths::binFile(platform::paths::resolve(state.PercorsoProgramma, QStringLiteral("bin")),
                                    windowsName);
}

} // namespace

// Closes the company, then runs the program with its single argument under a long-job window and
// waits for it to end. Afterwards it shows the companies view again on the current company.
void FrmAmministra::runAndShowCompanyAgain(const QString& program, const QString& argument, const QString& caption,
                                           const QString& text)
{
    // The program runs with the company closed, and this code does not reopen it; Visualizza below
    // shows the view afresh.
    closeCompany(m_state);
    {
        // The program is left to end by itself: stopping it halfway could leave
        // a company half made, so the window only says it is still running.
        platform::longjob::LongJob job(this, caption);
        job.setText(text + QStringLiteral("\nIl programma %1 è in esecuzione: attendere che termini.")
                               .arg(QFileInfo(program).completeBaseName()));
        try {
            // The whole argument goes as one element, so its comma is not split.
            platform::process::EseguiEAttendi(binProgram(m_state, program), {argument});
        } catch (const platform::Error& e) {
            // A program that is not there starts nothing: the view comes back all the same.
            qCInfo(lcAmministrazione) << "not started:" << program << e.description();
        }
    }
    // Reached whether the program ran or not.
    Visualizza(QStringLiteral("Aziende"), m_state.AziendaCorrente);
}

void FrmAmministra::CmdAggiorna_Click()
{
    if (m_state.AziendaCorrente.isEmpty())
        return;
    // Folder and company are joined with a comma: a folder P and a company 01 give "P,01".
    runAndShowCompanyAgain(QStringLiteral("Schemora.exe"),
                           m_state.PercorsoProgramma + QLatin1Char(',') + m_state.AziendaCorrente,
                           QStringLiteral("Aggiorna Struttura"),
                           QStringLiteral("Aggiornamento ditta ") + m_state.AziendaCorrente);
}

void FrmAmministra::CmdNuovaAzienda_Click()
{
    // Checked in advance, so a missing program gets its own box rather than only the log line
    // runAndShowCompanyAgain would write.
    if (!QFileInfo(binProgram(m_state, QStringLiteral("Fondaria.exe"))).isFile()) {
        MsgBox(QStringLiteral("Richiedere il programma Fondaria.exe all'assistenza"), Button::Ok, Icon::Information,
               QStringLiteral("Componente Mancante"), {}, this);
        return;
    }
    // The second part of the argument is the word Update rather than a company code: "P,Update".
    runAndShowCompanyAgain(QStringLiteral("Fondaria.exe"), m_state.PercorsoProgramma + QStringLiteral(",Update"),
                           QStringLiteral("Nuova Azienda"), QStringLiteral("Creazione di una nuova azienda"));
    // The company just created is in the tree at once.
    caricaDati();
}

// The box text gives the error number, then its description, then the hint that the database may
// be open, each on its own line.
void FrmAmministra::showCompactionError(const platform::Error& error)
{
    MsgBox(QStringLiteral("Errore durante il tentativo di compattazione del database: ") + CR
               + QStringLiteral("Numero errore: ") + QString::number(error.number()) + CR + QStringLiteral("Descrizione: ")
               + error.description() + CR + QStringLiteral("Il database potrebbe essere aperto"),
           Button::Ok, Icon::Critical, kService, {}, this);
}

void FrmAmministra::cmdCompatta_Click()
{
    const QString code = m_state.AziendaCorrente;
    if (code.isEmpty())
        return;
    // Only the session check is in this try, so its refusal uses the same box as a failed
    // compaction and ends the command before anything is closed.
    try {
        // Another workstation working in the file must not see it replaced.
        if (companyHasActiveSession(m_state, code))
            throw platform::Error(kFileInUse, QStringLiteral("Il database dell'azienda %1 è in uso in una sessione "
                                                             "attiva")
                                                  .arg(code));
    } catch (const platform::Error& e) {
        showCompactionError(e);
        return;
    }
    // The Backup folder under the program folder is made when missing and given the data access
    // read from the program folder, before the copy is written into it.
    platform::paths::protectData(platform::paths::ensureFolder(m_state.PercorsoProgramma, QStringLiteral("Backup")),
                                 platform::paths::dataAccessOf(m_state.PercorsoProgramma));
    const QString backup = PercorsoDatabaseDitta(m_state, code, QStringLiteral("Backup"));
    const QString database = PercorsoDatabaseDitta(m_state, code, QStringLiteral("Originale"));
    // An empty path stops the command here, before closeCompany, so the company connection stays
    // as it was.
    if (backup.isEmpty() || database.isEmpty())
        return; // an unknown company, or PercorsoDatabaseDitta's box

    // The compaction runs with this program's company connection closed.
    closeCompany(m_state);
    CompanyCompaction compaction(database, backup);
    try {
        {
            // The wait cursor lasts only while run() works, so it is gone before the report box
            // opens.
            platform::ui::WaitCursor hourglass;
            compaction.run();
        }
        // The report is built from the file's size before and after the compaction.
        MsgBox(compactionReport(compaction.sizeBefore(), compaction.sizeAfter()), Button::Ok, Icon::Information,
               QStringLiteral("COMPATTAZIONE DATABASE"), {}, this);
    } catch (const platform::Error& e) {
        // A failed compaction changed nothing: putting the copy back would only swap
        // the file under the programs that hold it open.
        showCompactionError(e);
    }
    // ApriDitta reports a file that does not open again.
    if (!m_state.ConnessioneDitta)
        ApriDitta(m_state, code);
}

void FrmAmministra::cmdSetMemorySQL_Click()
{
    const QString code = m_state.AziendaCorrente;
    // Only SQL Server has this setting: on another engine the batch can only fail.
    if (code.isEmpty() || !isSqlServerCompany(m_state, code))
        return;
    const QString application = QStringLiteral("Kestra");
    const QString section = QStringLiteral("UtilitySQL");
    const QString key = QStringLiteral("strMaxRAM");
    // Starts from the stored value, or 2048 when nothing is stored or the stored text is empty.
    QString stored = platform::settings::GetSetting(application, section, key, QStringLiteral("2048"));
    if (stored.isEmpty())
        stored = QStringLiteral("2048");
    // Cancel is read as an empty answer.
    const QString answer =
        platform::ui::InputBox(QStringLiteral("Inserire la quantità di RAM da utilizzare sul server SQL (in MB)\r\n"
                                              "Consigliata: 2048 = 2GB"),
                               QStringLiteral("Impostazione RAM Per SQL"), stored, this)
            .value_or(QString());
    // Saved before it is checked, so the box next offers whatever was typed, even a non-number. An
    // empty saved answer falls back to 2048 the next time.
    platform::settings::SaveSetting(application, section, key, answer);

    const std::optional<int> megabytes = readMegabytes(answer);
    // No value here means the answer is not a number. An empty answer, which is also what cancel
    // gives, is reported as a cancelled utility instead of a wrong entry.
    if (!megabytes) {
        if (answer.isEmpty())
            MsgBox(QStringLiteral("Utility annullata"), Button::Ok, Icon::Information, QStringLiteral("Utility"), {},
                   this);
        else
            MsgBox(QStringLiteral("Il valore inserito non è un valore numerico"), Button::Ok, Icon::Exclamation,
                   QStringLiteral("Inserimento errato"), {}, this);
        return;
    }
    try {
        // The company's row gives the name of its database on the server, which the batch needs.
        const platform::db::RecordsetPtr company = companyRow(m_state, code);
        company->moveFirst();
        const QString batch = serverMemoryBatch(*megabytes, company->text(QStringLiteral("Database")));
        // The batch runs on the company connection, which has to be open.
        m_state.runServerBatch(platform::db::requireOpen(m_state.ConnessioneDitta), batch);
    } catch (const platform::Error& e) {
        showCommandError(QStringLiteral("cmdSetMemorySQL"), e);
        return;
    }
    // Reached only when the batch ran without error.
    MsgBox(QStringLiteral("Esecuzione effettuata"), Button::Ok, Icon::Information, QStringLiteral("Utility"), {}, this);
}

void FrmAmministra::CmdEliminaAzienda_Click()
{
    const QString code = m_state.AziendaCorrente;
    if (code.isEmpty())
        return;
    // The first of two confirmations, both with No as the default; refusing either one ends the
    // command.
    if (!confirmed(QStringLiteral("Attenzione confermi l'eliminazione dell'azienda") + code, QStringLiteral("Elimina"),
                   Button::No, this))
        return;
    if (!confirmed(QStringLiteral("Attenzione!! l'azienda '") + code
                       + QStringLiteral("' verra eliminata, sei veramente sicuro?"),
                   QStringLiteral("Elimina"), Button::No, this))
        return;
    try {
        EliminaAziendaDaElenco();
    } catch (const platform::Error& e) {
        showCommandError(QStringLiteral("CmdEliminaAzienda"), e);
        return;
    }
    // The tree is rebuilt before the current company is cleared. A failed delete returns earlier
    // and keeps both the tree and the current company.
    caricaDati();
    m_state.AziendaCorrente.clear();
    LabInfo2->setText(QStringLiteral("Azienda eliminata con successo"));
}

// Deletes the row of whichever company is current; the caller checks first that there is one.
void FrmAmministra::EliminaAziendaDaElenco()
{
    deleteCompanyRow(m_state, m_state.AziendaCorrente);
}

void FrmAmministra::CmdNuovoUtente_Click()
{
    const QString answer = platform::ui::InputBox(
                               QStringLiteral("Inserire il nome utente da aggiungere all'elenco di login iniziale."),
                               QStringLiteral("Inserimento"), {}, this)
                               .value_or(QString());
    if (answer.isEmpty())
        return;
    try {
        // Only the first 20 characters are stored, and the users view is reloaded only when
        // addSuiteOperator reports the operator added.
        if (addSuiteOperator(m_state, answer.left(20)))
            Visualizza(QStringLiteral("Utenti"));
    } catch (const platform::Error& e) {
        showCommandError(QStringLiteral("CmdNuovoUtente"), e);
    }
}

void FrmAmministra::CmdEliminaUtente_Click()
{
    // Asks about each selected row in turn, with Yes as the default. The first one confirmed is
    // chosen and the loop stops, so at most one user goes per click.
    QTreeWidgetItem* chosen = nullptr;
    for (int i = 0; i < ListaSessioni->topLevelItemCount() && !chosen; ++i) {
        QTreeWidgetItem* item = ListaSessioni->topLevelItem(i);
        if (item->isSelected()
            && confirmed(QStringLiteral("Confermi la cancellazione dell'utente ") + item->text(0),
                         QStringLiteral("Cancellazione"), Button::Yes, this))
            chosen = item;
    }
    // No row selected, or every confirmation refused.
    if (!chosen)
        return;
    try {
        // The item's data holds the code as stored; its text ends in a blank.
        deleteSuiteOperator(m_state, chosen->data(0, kKeyRole).toString());
    } catch (const platform::Error& e) {
        showCommandError(QStringLiteral("CmdEliminaUtente"), e);
        return;
    }
    // Cleared before the item is deleted, so it does not point at freed memory.
    if (m_elementoCorrente == chosen)
        m_elementoCorrente = nullptr;
    // Deleting the item takes it out of the list at once, so the view is not reloaded.
    delete chosen;
}

void FrmAmministra::Command1_Click()
{
    const QString confirmTitle = QStringLiteral("Conferma");
    // An empty list means no pending run row to undo.
    if (ListaSessioni->topLevelItemCount() == 0) {
        MsgBox(QStringLiteral("Non è presente nulla da annullare!"), Button::Ok, Icon::Information, confirmTitle, {}, this);
        return;
    }
    if (!confirmed(QStringLiteral("Annullo l'operazione di Tidewell rimasta in sospeso?"), confirmTitle, Button::No, this))
        return;
    try {
        const platform::db::RecordsetPtr run = updateRun(m_state);
        // An empty result means the run row has already been removed, by another operator. A null
        // result shows nothing further here.
        if (run && run->isEmpty()) {
            MsgBox(QStringLiteral("Impossibile annullare in quanto risulta già annullato da un altro operatore"),
                   Button::Ok, Icon::Information, confirmTitle, {}, this);
        } else if (run) {
            run->moveFirst();
            run->deleteCurrent();
            MsgBox(QStringLiteral("Annullamento avvenuto con successo"), Button::Ok, Icon::Information, confirmTitle, {},
                   this);
        }
    } catch (const platform::Error& e) {
        showCommandError(QStringLiteral("Command1"), e);
    }
    // The update view is shown again in every case, error included.
    Visualizza(QStringLiteral("Aggiorna"));
}

void FrmAmministra::Command3_Click()
{
    EseguiComando(m_state, QStringLiteral("Tidewell"), QStringLiteral("0"), this);
}

} // namespace amministrazione
