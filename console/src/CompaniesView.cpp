/*
 * Drives the console's companies view. prepare chooses which company commands show for a tree
 * node, show opens a company and lists its version history, and the command methods act on
 * ProgramState's current company. Each command reads AziendaCorrente and returns at once when it
 * is empty. The commands that run a program from bin/ go through runAndShowAgain, which closes the
 * company connection first and then calls the window's showAgain callback, so the view is built
 * again once the program ends; create and remove also call reloadTree. The commands catch platform
 * errors and show them in a box, while show lets every error but ItemNotFound pass up.
 */
#include "console/src/CompaniesView.h"

#include "console/src/CompanyCompaction.h"
#include "console/src/ConsoleTables.h"
#include "console/src/ModuloAmministratore.h"
#include "console/src/ProgramState.h"
#include "console/src/ServerMemory.h"
#include "console/src/ViewPane.h"
#include "console/src/ViewRows.h"
#include "platform/db/RequireOpen.h"
#include "platform/errors/Error.h"
#include "platform/longjob/LongJob.h"
#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"
#include "platform/process/EseguiEAttendi.h"
#include "platform/settings/Settings.h"
#include "platform/text/DbValues.h"
#include "platform/ui/WaitCursor.h"
#include "tools/schemaupgrade/RunResult.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace amministrazione {

namespace {

using platform::db::RecordsetPtr;
using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::MsgBox;

// Caption of the box that reports a failed compaction.
const QString kService = QStringLiteral("Service");

// The runtime's "permission denied": the file is in use.
constexpr int kFileInUse = 70;

// Resolves the bin folder under PercorsoProgramma and hands binFile the program's Windows file
// name, the form that create and runAndShowAgain pass.
QString binProgram(const ProgramState& state, const QString& windowsName)
{
    return platform::paths::binFile(platform::paths::resolve(state.PercorsoProgramma, QStringLiteral("bin")),
                                    windowsName);
}

} // namespace

CompaniesView::CompaniesView(ProgramState& state, ViewPane& pane, const Controls& controls, QWidget* parent,
                             std::function<void(const QString&)> showAgain, std::function<void()> reloadTree)
    : m_state(state), m_pane(pane), m_controls(controls), m_parent(parent), m_showAgain(std::move(showAgain)),
      m_reloadTree(std::move(reloadTree))
{
}

void CompaniesView::prepare(const QString& code, std::optional<int> kind)
{
    m_controls.utilities->setEnabled(false);
    m_controls.serverMemory->hide();
    m_controls.compact->hide();
    // A kind compares equal to 11 or 12 only when it holds a value. An empty optional matches
    // neither, so both buttons stay hidden and TipoDatabase keeps its last value, which is 0 for a
    // file company and 1 for a server company.
    if (kind == 11) {
        m_controls.compact->show();
        m_state.TipoDatabase = 0;
    } else if (kind == 12) {
        // The server's memory can be set only on SQL Server, not on MySQL.
        if (isSqlServerCompany(m_state, code))
            m_controls.serverMemory->show();
        m_state.TipoDatabase = 1;
    }
}

void CompaniesView::show(const QString& code)
{
    QLabel* company = m_controls.company;
    QLabel* info = m_controls.info;
    m_pane.showPanel(m_controls.panel);
    m_pane.setColumns({{QStringLiteral("Data Aggiornamento"), 2000, 0},
                       {QStringLiteral("Versione Database"), 2000, 0},
                       {QStringLiteral("Modifiche alla struttura"), 8000, 0}});
    company->setText(QStringLiteral("Azienda: -> ") + code);
    // repaint draws the labels at once, so their text is on screen while ApriDitta runs, before
    // control goes back to the event loop.
    company->repaint();
    info->setText(QStringLiteral("Apertura Database in corso"));
    info->repaint();
    if (!ApriDitta(m_state, code)) {
        info->setText(QStringLiteral("Errore nell'apertura della ditta"));
        return;
    }
    info->setText(QStringLiteral("Database Aperto"));
    // With no version rows the labels stay at "Database Aperto" and the utilities stay as prepare
    // left them.
    const RecordsetPtr versioni = companyVersions(m_state);
    if (!versioni || versioni->isEmpty())
        return;
    // The first row is the one compared with VersioneRiferimento, so the order of companyVersions
    // decides which version counts.
    versioni->moveFirst();
    try {
        // A Null version of the company equals nothing.
        const QVariant newest = versioni->value(QStringLiteral("Versione"));
        // The comparison ignores case: a stored "v2.1" matches a reference "V2.1" and enables the
        // utilities.
        if (!platform::text::isNull(newest)
            && newest.toString().compare(m_state.VersioneRiferimento, Qt::CaseInsensitive) == 0) {
            info->setText(QStringLiteral("Database ok"));
            m_controls.utilities->setEnabled(true);
        } else {
            info->setText(QStringLiteral("Attenzione! Database da aggiornare."));
        }
    } catch (const platform::Error& e) {
        // An ItemNotFound error only skips the check, which leaves the label at "Database Aperto"
        // and still lists the history; any other error leaves show.
        if (e.number() != platform::Error::ItemNotFound)
            throw;
    }
    // The loop starts at the row already current, the first one, so the list includes the row that
    // was compared.
    for (; !versioni->eof(); versioni->moveNext())
        addItem(m_pane.list(), itemText(cell(*versioni, "DataAggiornamento", Kind::Date)),
                {cell(*versioni, "Versione"), cell(*versioni, "DescrizioneModifiche")});
}

std::optional<int> CompaniesView::runAndShowAgain(const QString& program, const QString& argument,
                                                  const QString& caption, const QString& text)
{
    closeCompany(m_state);
    // exitCode stays empty when the program cannot start. The braces below end the progress window
    // before showAgain runs.
    std::optional<int> exitCode;
    {
        // The program is left to end by itself: stopping it halfway could leave
        // a company half made, so the window only says it is still running.
        platform::longjob::LongJob job(m_parent, caption);
        // completeBaseName drops the extension, so the window names Schemora.exe as "Schemora".
        job.setText(text + QStringLiteral("\nIl programma %1 è in esecuzione: attendere che termini.")
                               .arg(QFileInfo(program).completeBaseName()));
        try {
            // EseguiEAttendi gets the program's path in bin/ and its one argument, and returns its
            // exit code once the program ends.
            exitCode = platform::process::EseguiEAttendi(binProgram(m_state, program), {argument});
        } catch (const platform::Error& e) {
            // A program that is not there starts nothing: the view comes back all the same.
            qCInfo(lcAmministrazione) << "not started:" << program << e.description();
        }
    }
    // The current company is shown again whether the program ended, crashed or never started.
    m_showAgain(m_state.AziendaCorrente);
    return exitCode;
}

void CompaniesView::upgradeStructure()
{
    const QString code = m_state.AziendaCorrente;
    if (code.isEmpty())
        return;
    // The argument joins the program path and the company code with a comma: path P and company
    // 001 give "P,001". No box follows when the program never started or when runResultText gives
    // an empty text for its code.
    const std::optional<int> exitCode =
        runAndShowAgain(QStringLiteral("Schemora.exe"), m_state.PercorsoProgramma + QLatin1Char(',') + code,
                        QStringLiteral("Aggiorna Struttura"), QStringLiteral("Aggiornamento ditta ") + code);
    // A run that did not bring the company up is told, also when its own box was
    // closed unread.
    if (const QString result = exitCode ? schemora::runResultText(*exitCode, code, m_state.PercorsoProgramma) : QString(); !result.isEmpty())
        MsgBox(result, Button::Ok, Icon::Exclamation, QStringLiteral("Aggiorna Struttura"), {}, m_parent);
}

void CompaniesView::create()
{
    // With no Fondaria.exe in bin/ the user is told to ask support for it; nothing runs and the
    // tree is not reloaded.
    if (!QFileInfo(binProgram(m_state, QStringLiteral("Fondaria.exe"))).isFile()) {
        MsgBox(QStringLiteral("Richiedere il programma Fondaria.exe all'assistenza"), Button::Ok, Icon::Information,
               QStringLiteral("Componente Mancante"), {}, m_parent);
        return;
    }
    // The argument is the program path followed by ",Update"; the exit code is not looked at.
    runAndShowAgain(QStringLiteral("Fondaria.exe"), m_state.PercorsoProgramma + QStringLiteral(",Update"),
                    QStringLiteral("Nuova Azienda"), QStringLiteral("Creazione di una nuova azienda"));
    // The company just created is in the tree at once.
    m_reloadTree();
}

void CompaniesView::showCompactionError(const platform::Error& error)
{
    // The box gives the error's number and description and adds that the database may be open,
    // which fits both the session check and a failed compaction.
    MsgBox(QStringLiteral("Errore durante il tentativo di compattazione del database: ") + CR
               + QStringLiteral("Numero errore: ") + QString::number(error.number()) + CR + QStringLiteral("Descrizione: ")
               + error.description() + CR + QStringLiteral("Il database potrebbe essere aperto"),
           Button::Ok, Icon::Critical, kService, {}, m_parent);
}

void CompaniesView::compact()
{
    const QString code = m_state.AziendaCorrente;
    if (code.isEmpty())
        return;
    // The session check throws with kFileInUse itself, so it reaches the same box and return as
    // any other error here.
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
    // The Backup folder under the program path gets the program folder's data access before the
    // backup path is resolved.
    platform::paths::protectData(platform::paths::ensureFolder(m_state.PercorsoProgramma, QStringLiteral("Backup")),
                                 platform::paths::dataAccessOf(m_state.PercorsoProgramma));
    const QString backup = PercorsoDatabaseDitta(m_state, code, QStringLiteral("Backup"));
    const QString database = PercorsoDatabaseDitta(m_state, code, QStringLiteral("Originale"));
    // The company has not been closed yet at this point, so returning here leaves its connection
    // as it was.
    if (backup.isEmpty() || database.isEmpty())
        return; // an unknown company, or PercorsoDatabaseDitta's box

    // The company connection is closed before compaction and reopened at the end when it is still
    // closed.
    closeCompany(m_state);
    CompanyCompaction compaction(database, backup);
    try {
        {
            // The wait cursor lives only while run works, so it is gone before any box appears.
            platform::ui::WaitCursor hourglass;
            compaction.run();
        }
        // compactionReport makes the success text from the file sizes taken before and after.
        MsgBox(compactionReport(compaction.sizeBefore(), compaction.sizeAfter()), Button::Ok, Icon::Information,
               QStringLiteral("COMPATTAZIONE DATABASE"), {}, m_parent);
    } catch (const platform::Error& e) {
        // A failed compaction changed nothing: putting the copy back would only swap
        // the file under the programs that hold it open.
        showCompactionError(e);
    }
    // ApriDitta reports a file that does not open again.
    if (!m_state.ConnessioneDitta)
        ApriDitta(m_state, code);
}

void CompaniesView::setServerMemory()
{
    const QString code = m_state.AziendaCorrente;
    // Only SQL Server has this setting: on another engine the batch can only fail.
    if (code.isEmpty() || !isSqlServerCompany(m_state, code))
        return;
    const QString application = QStringLiteral("Kestra");
    const QString section = QStringLiteral("UtilitySQL");
    const QString key = QStringLiteral("strMaxRAM");
    // An empty stored value also becomes 2048, so the box never opens blank.
    QString stored = platform::settings::GetSetting(application, section, key, QStringLiteral("2048"));
    if (stored.isEmpty())
        stored = QStringLiteral("2048");
    // A cancelled box gives an empty answer through value_or.
    const QString answer =
        platform::ui::InputBox(QStringLiteral("Inserire la quantità di RAM da utilizzare sul server SQL (in MB)\r\n"
                                              "Consigliata: 2048 = 2GB"),
                               QStringLiteral("Impostazione RAM Per SQL"), stored, m_parent)
            .value_or(QString());
    // The answer is saved before it is checked, so an empty or non-numeric entry is what the box
    // proposes next time; an empty one is then shown as 2048.
    platform::settings::SaveSetting(application, section, key, answer);

    const std::optional<int> megabytes = readMegabytes(answer);
    // An empty answer counts as cancelled; any other answer that readMegabytes rejects is reported
    // as not numeric.
    if (!megabytes) {
        if (answer.isEmpty())
            MsgBox(QStringLiteral("Utility annullata"), Button::Ok, Icon::Information, QStringLiteral("Utility"), {},
                   m_parent);
        else
            MsgBox(QStringLiteral("Il valore inserito non è un valore numerico"), Button::Ok, Icon::Exclamation,
                   QStringLiteral("Inserimento errato"), {}, m_parent);
        return;
    }
    try {
        const RecordsetPtr company = companyRow(m_state, code);
        company->moveFirst();
        // The company's row gives the name of the database that the batch is built for.
        const QString batch = serverMemoryBatch(*megabytes, company->text(QStringLiteral("Database")));
        // The batch runs on the company connection left open by the last view, passed through
        // requireOpen.
        m_state.runServerBatch(platform::db::requireOpen(m_state.ConnessioneDitta), batch);
    } catch (const platform::Error& e) {
        // On error the box names the handler cmdSetMemorySQL and the success box is skipped.
        showCommandError(QStringLiteral("cmdSetMemorySQL"), e, m_parent);
        return;
    }
    MsgBox(QStringLiteral("Esecuzione effettuata"), Button::Ok, Icon::Information, QStringLiteral("Utility"), {},
           m_parent);
}

void CompaniesView::remove()
{
    const QString code = m_state.AziendaCorrente;
    if (code.isEmpty())
        return;
    // Two confirmations, each with No as the default button, come before the row is deleted.
    if (!confirmed(QStringLiteral("Attenzione confermi l'eliminazione dell'azienda") + code, QStringLiteral("Elimina"),
                   Button::No, m_parent))
        return;
    if (!confirmed(QStringLiteral("Attenzione!! l'azienda '") + code
                       + QStringLiteral("' verra eliminata, sei veramente sicuro?"),
                   QStringLiteral("Elimina"), Button::No, m_parent))
        return;
    try {
        deleteCompanyRow(m_state, m_state.AziendaCorrente);
    } catch (const platform::Error& e) {
        // On failure the tree, the current company and the info label stay as they were.
        showCommandError(QStringLiteral("CmdEliminaAzienda"), e, m_parent);
        return;
    }
    // After the delete the tree is built again without the company and no company is current, so
    // the other commands return at once until one is chosen.
    m_reloadTree();
    m_state.AziendaCorrente.clear();
    m_controls.info->setText(QStringLiteral("Azienda eliminata con successo"));
}

} // namespace amministrazione
