/*
 * Carries out one menu command. It splits the menu code text into the code and two list flags,
 * reads the code's row from the table that the flags and the variant choose, and lets the row's
 * esecuzione value decide whether a plug-in, an object's search or a program of bin/ starts.
 * Launch keeps the parsed flags, a failure count and a stop flag. Each risky step goes through
 * step(), which catches the error and asks onFailure whether to continue, retry or stop. Once
 * m_stopped is set, later steps return false without running. EseguiComando builds a new Launch
 * for each call, so no state carries over between commands.
 */
#include "platform/launcher/EseguiComando.h"

#include "platform/components/ComponentRegistry.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/plugin/ConfiguraInterface.h"
#include "platform/plugin/StartConfigura.h"
#include "platform/process/Process.h"
#include "platform/text/Val.h"
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>
#include <exception>

// Every failed step is logged here, whether or not a box follows.
Q_LOGGING_CATEGORY(lcLauncher, "brixola.launcher")

namespace platform::launcher {

namespace {

using platform::ui::Button;
using platform::ui::Icon;

// Line break inside the boxes' texts; the tests expect "\r\r" between the menu code and the error.
const QString CR = QStringLiteral("\r");

// Values of the row's esecuzione column. A value with no enumerator here, such as 8, matches no
// case in run and does nothing.
enum class RowAction : int {
    Plugin = 1,
    NotAvailable = 2,
    PluginAfterWarning = 3,
    Object = 4,
    ProgramWithParameters = 5,
    ProgramThenClose = 6,
    ProgramWithoutArguments = 7,
    ProgramWithCompany = 9,
    ProgramWithOperator = 20,
};

// The leading whole number of a text, as the suite's Val() reads it; a number
// outside the range is the overflow error.
long long val(const QString& text)
{
    return platform::text::wholeNumber(platform::text::Val(text));
}

// The columns that run and the start methods read; codice also forms the second half of an
// object's progId.
struct MenuRow {
    int esecuzione = 0;
    QString codice;
    QString programma;
    QString codicestampe;
    QString codiceesportazioni;
    QString parametri;
};

// Made and run once per command. It holds the caller's context by reference, so the context must
// outlive it; EseguiComando's temporary ensures this.
class Launch {
public:
    Launch(const LauncherContext& context, const QString& menuCode, const QString& codicePlugin)
        : m_context(context), m_menuCode(menuCode), m_codicePlugin(codicePlugin)
    {
    }

    void run();

private:
    // Continue means the step failed and the launch goes on; Retry runs the same body again; Stop
    // marks the launch stopped.
    enum class Next { Continue, Retry, Stop };

    // Runs one step; a failure is handled as the launcher's error handling says.
    // True when the step completed.
    template <typename Step>
    bool step(Step&& body)
    {
        // Retry loops here and runs the same body again. If the launch is already stopped, the
        // body never runs and the step reports false.
        while (!m_stopped) {
            Next next = Next::Continue;
            try {
                body();
                return true;
            } catch (const platform::Error& error) {
                next = onFailure(error);
            } catch (const std::exception& error) {
                // Any other standard exception is handled as an invalid procedure call carrying
                // its what() text, so it gets the same counting and box.
                next = onFailure(platform::Error(platform::Error::InvalidProcedureCall,
                                                 QString::fromLocal8Bit(error.what())));
            }
            if (next == Next::Retry)
                continue;
            // Continue also returns false. The caller learns that the step did not complete, but
            // m_stopped stays false, so later steps still run.
            if (next == Next::Stop)
                m_stopped = true;
            return false;
        }
        return false;
    }

    Next onFailure(const platform::Error& error);
    Next repairCustomisedLibrary();

    platform::host::Applicazione& host() const;
    // The host a plug-in or a search is started with: the session's, or in the
    // console a new one.
    platform::host::Applicazione& pluginHost() const;
    QString programFolder() const;
    bool readRow(MenuRow& row);
    void startPlugin(const MenuRow& row, bool askFirst);
    void startObject(const MenuRow& row);
    void startProgram(const QString& programma, const QStringList& arguments);

    // The caller's context, not a copy.
    const LauncherContext& m_context;
    const QString m_menuCode;
    const QString m_codicePlugin;
    QString m_code;
    // Taken from the menu code's second field without its sign; 1 selects the preferred table.
    long long m_preferredFlag = 0;
    // Taken from the last character of the menu code; 1 selects the customised table and turns a
    // creation error into the library repair.
    long long m_customisedFlag = 0;
    // Counted over every step of this launch; only the first failure can be the silent
    // modal-conflict stop.
    int m_failures = 0;
    bool m_stopped = false;
};

platform::host::Applicazione& Launch::host() const
{
    // A missing host is the object-not-set error, which step() turns into the general box.
    if (!m_context.host)
        throw platform::objectNotSet();
    return *m_context.host;
}

platform::host::Applicazione& Launch::pluginHost() const
{
    // Outside the console the session host is reused. The console calls newHost on each call, so
    // each plug-in or search gets a host of its own.
    if (m_context.variant != Variant::Console)
        return host();
    if (!m_context.newHost)
        throw platform::objectNotSet();
    return m_context.newHost();
}

QString Launch::programFolder() const
{
    // The winnings module always takes the host's folder; the other variants use percorso unless
    // it is empty.
    if (m_context.variant != Variant::WinningsModule && !m_context.percorso.isEmpty())
        return m_context.percorso;
    return host().percorso();
}

Launch::Next Launch::onFailure(const platform::Error& error)
{
    ++m_failures;
    qCWarning(lcLauncher) << "menu code" << m_menuCode << "failed:" << error.number() << error.description();
    // A modal conflict ends the launch without a box only when it is the first failure and the
    // variant is not the console; at any other time it falls through to the rules below.
    if (m_failures == 1 && error.number() == platform::Error::ModalConflict && m_context.variant != Variant::Console)
        return Next::Stop;
    // With the customised flag set, no general box is shown: a creation error offers the repair,
    // and any other error stops silently.
    if (m_customisedFlag == 1) {
        if (error.number() == platform::Error::CannotCreateObject)
            return repairCustomisedLibrary();
        return Next::Stop;
    }
    // The general box: the text, the menu code, two breaks, then number and description, e.g.
    // "...parametri:Rotto\r\r13 - Tipo non corrispondente". The title depends on the variant, and
    // the launch goes on afterwards.
    platform::ui::MsgBox(QStringLiteral("Si è verificato un errore nella funzione EseguiComando ->parametri:")
                             + m_menuCode + CR + CR + error.numberAndDescription(),
                         Button::Ok, Icon::Critical,
                         m_context.variant == Variant::Console ? QStringLiteral("Brixola") : QStringLiteral("Varello"),
                         {}, m_context.parent);
    return Next::Continue;
}

Launch::Next Launch::repairCustomisedLibrary()
{
    const Button answer = platform::ui::MsgBox(
        QStringLiteral("Una dll personalizzata non risulta essere correttamente registrata. Sono necessari i "
                       "diritti di amministratore per registrare le Dll nel sistema, provo a eseguire la "
                       "registrazione automatica?"),
        Button::Yes | Button::No, Icon::None, QStringLiteral("Registrazione DLL"), {}, m_context.parent);
    // Any answer but Yes stops, so the failed step is not run again.
    if (answer != Button::Yes)
        return Next::Stop;

    QString registrar;
    try {
        // An error while resolving the pers path stops the repair without a box.
        const QString persFolder = platform::paths::resolve(programFolder(), QStringLiteral("pers"));
        registrar = platform::paths::binFile(persFolder, QStringLiteral("Brixola_RegDll.exe"));
    } catch (const platform::Error&) {
        return Next::Stop;
    }
    // isFile is also false for a folder of that name; in that case the missing-file box is shown
    // and the launch stops.
    if (!QFileInfo(registrar).isFile()) {
        platform::ui::MsgBox(QStringLiteral("Attenzione!! manca il file ") + registrar + CR
                                 + QStringLiteral("Impossibile eseguire la registrazione automatica"),
                             Button::Ok, Icon::Exclamation, QStringLiteral("Manca 1 file di sistema"), {},
                             m_context.parent);
        return Next::Stop;
    }
    // Started detached, without waiting for it, so the retry question below can appear while
    // registration still runs.
    platform::process::startDetached(registrar, {});
    // The two variants ask the same two things in opposite order.
    const QString question = m_context.variant == Variant::Console
        ? QStringLiteral("Se l'errore persiste provare a eseguire Velsa con i diritti di amministratore.") + CR
            + QStringLiteral("Provo a rieseguire l'operazione richiesta?")
        : QStringLiteral("Provo a rieseguire l'operazione richiesta?") + CR
            + QStringLiteral("Se l'errore persiste provare a eseguire Brixo con i diritti di amministratore.");
    const Button again =
        platform::ui::MsgBox(question, Button::Yes | Button::No, Icon::Information, {}, {}, m_context.parent);
    // Retry makes step() run the failed body again. A new failure counts and can lead back here,
    // as the test with three Yes answers shows.
    return again == Button::Yes ? Next::Retry : Next::Stop;
}

void Launch::run()
{
    // The menu code, then the two list flags after the first and second comma.
    const qsizetype firstComma = m_menuCode.indexOf(QLatin1Char(','));
    // Without a comma the whole text is the code and both flags stay 0, so the menu table is read.
    if (firstComma >= 0) {
        m_code = m_menuCode.left(firstComma);
        // A missing second comma throws inside the step, so the general box shows error 5 and the
        // preferred flag stays 0. "Tidewell,0" shows the box, then starts the menu table's
        // program.
        step([&] {
            const qsizetype secondComma = m_menuCode.indexOf(QLatin1Char(','), firstComma + 1);
            if (secondComma < 0)
                throw platform::Error(platform::Error::InvalidProcedureCall,
                                      QStringLiteral("Chiamata di routine o argomento non validi"));
            // Val reads the leading number and fabs drops its sign: in "Vai,-1,0" the field -1
            // becomes 1 and selects the preferred table. A value beyond the whole-number range is
            // the overflow error, 6, in the box.
            m_preferredFlag = platform::text::wholeNumber(
                std::fabs(platform::text::Val(m_menuCode.mid(firstComma + 1, secondComma - firstComma - 1))));
        });
        // Only a Stop answer ends the launch here; after the general box it continues.
        if (m_stopped)
            return;
        // Only the last character is read: "Vai,0,1" gives 1, while "Vai,0,12" gives 2.
        m_customisedFlag = val(m_menuCode.right(1));
    } else {
        m_code = m_menuCode;
    }

    MenuRow row;
    if (!readRow(row))
        return;

    const bool console = m_context.variant == Variant::Console;
    // An esecuzione outside the listed values falls through every case, and nothing happens.
    switch (static_cast<RowAction>(row.esecuzione)) {
    case RowAction::Plugin:
        startPlugin(row, false);
        break;
    case RowAction::PluginAfterWarning:
        startPlugin(row, true);
        break;
    case RowAction::NotAvailable:
        // The console skips the not-available box without showing anything.
        if (console)
            break;
        platform::ui::MsgBox(QStringLiteral("Funzione non disponibile.") + CR
                                 + QStringLiteral("Contattare Marbeck per informazioni.") + CR + CR
                                 + QStringLiteral("Assistenza ") + QLatin1String(kTelefonoAssistenza),
                             Button::Ok, Icon::Information, {}, {}, m_context.parent);
        break;
    case RowAction::Object:
        startObject(row);
        break;
    case RowAction::ProgramWithParameters:
        // One argument: the program folder, a comma and Parametri, e.g. "/inst/" and "Update" give
        // "/inst/,Update". Spaces or semicolons stay inside that single argument.
        step([&] { startProgram(row.programma, {programFolder() + QLatin1Char(',') + row.parametri}); });
        break;
    case RowAction::ProgramThenClose:
        // Same argument form as type 5; the close that follows is decided by the stop flag, not by
        // whether this step completed.
        step([&] { startProgram(row.programma, {programFolder() + QLatin1Char(',') + row.parametri}); });
        // Even after a start that failed: the updater waits for this program to end.
        if (!m_stopped && m_context.variant != Variant::WinningsModule && m_context.closeProgram)
            m_context.closeProgram();
        break;
    case RowAction::ProgramWithoutArguments:
        // Outside the console type 7 starts the program with no arguments at all; Parametri is
        // ignored.
        if (!console)
            step([&] { startProgram(row.programma, {}); });
        break;
    case RowAction::ProgramWithCompany:
        // Only the main program runs type 9. It adds the session company code between folder and
        // Parametri, e.g. "/inst/,DITTA1,P1".
        if (m_context.variant == Variant::MainProgram) {
            step([&] {
                startProgram(row.programma, {programFolder() + QLatin1Char(',') + m_context.codiceDitta
                                             + QLatin1Char(',') + row.parametri});
            });
        }
        break;
    case RowAction::ProgramWithOperator:
        // Two separate arguments: the host's user and its rental database path, which becomes an
        // empty second argument when the path is empty.
        if (!console)
            step([&] { startProgram(row.programma, {host().user(), host().strDbAccessNolo()}); });
        break;
    }
}

bool Launch::readRow(MenuRow& row)
{
    platform::db::RecordsetPtr rows;
    // The menu code is a bound value, never part of the statement.
    const QVariantList code{m_code};
    if (m_context.variant == Variant::Console) {
        // Whatever the flags say.
        step([&] {
            if (!m_context.menuRows)
                throw platform::objectNotSet();
            rows = m_context.menuRows(QStringLiteral("select * from estensioni where codice=?"), code);
        });
    } else if (m_preferredFlag == 1) {
        step([&] {
            rows = host().OpenRecordSetPreferenze(QStringLiteral("select * from EstensioniPreferite where codice=?"), code);
        });
    } else if (m_customisedFlag == 1) {
        bool customised = false;
        // With customisation off, the launch ends quietly with no row read; a failed check also
        // leaves customised false, so the launch ends the same way.
        step([&] { customised = host().Personalizzazione(); });
        if (!customised)
            return false;
        step([&] {
            rows = host().OpenRecordSetPersonalizzazioni(QStringLiteral("select * from estensioni where codice=?"), code);
        });
    } else {
        step([&] { rows = host().OpenRecordsetMenu(QStringLiteral("select * from estensioni where codice=?"), code); });
    }
    // No rows, a failed query or a stop ends the launch without a box, as an unknown code does.
    if (m_stopped || !rows || rows->isEmpty())
        return false;
    // Only the first row is read; the result tells run whether every column was read.
    return step([&] {
        rows->moveFirst();
        row.esecuzione = rows->value(QStringLiteral("esecuzione")).toInt();
        row.codice = rows->text(QStringLiteral("codice"));
        row.programma = rows->text(QStringLiteral("programma"));
        row.codicestampe = rows->text(QStringLiteral("codicestampe"));
        row.codiceesportazioni = rows->text(QStringLiteral("codiceesportazioni"));
        row.parametri = rows->text(QStringLiteral("Parametri"));
    });
}

void Launch::startPlugin(const MenuRow& row, bool askFirst)
{
    // The console makes its new host before it asks.
    platform::host::Applicazione* target = nullptr;
    // Failing to get the host shows the box and ends this start, before any backup question.
    if (!step([&] { target = &pluginHost(); }))
        return;
    if (askFirst) {
        const Button answer = platform::ui::MsgBox(
            QStringLiteral("Attenzione!! Prima di eseguire l'operazione ricordarsi di effettuare un backup dei dati.")
                + CR + QStringLiteral("(per poter ripristinare la situazione precedente in caso di problemi)") + CR
                + QStringLiteral("L'operazione non è annullabile!!") + CR + CR
                + QStringLiteral("Sei sicuro di voler procedere?"),
            Button::Yes | Button::No, Icon::Exclamation, {}, Button::No, m_context.parent);
        if (answer != Button::Yes)
            return;
    }
    platform::plugin::ConfiguraValues values;
    values.progId = row.programma;
    values.CodiceStampa = row.codicestampe;
    values.CodiceEsportazione = row.codiceesportazioni;
    values.Codice = m_codicePlugin;
    values.Parametri = row.parametri;
    // Modale is set only when modal is set; otherwise ConfiguraValues' own value stays.
    if (m_context.modal)
        values.Modale = QStringLiteral("1");
    platform::plugin::ConfiguraObject started;
    // A plug-in that cannot be created, or whose Start fails, gets one box.
    step([&] { started = platform::plugin::startConfigura(*target, values); });
    // The plug-in's forms keep their values library-wide; the object itself goes
    // once control is back in the event loop.
    if (started.object)
        started.object.release()->deleteLater();
}

void Launch::startObject(const MenuRow& row)
{
    std::unique_ptr<QObject> object;
    // The progId joins programma and codice, e.g. "LauncherTestPlugin" and "Ricerca" give
    // "LauncherTestPlugin.Ricerca".
    const QString progId = row.programma + QLatin1Char('.') + row.codice;
    if (!step([&] {
            const platform::components::ComponentRegistry registry(
                platform::paths::resolve(programFolder(), QStringLiteral("bin")));
            object = registry.create(progId);
        }))
        return;
    // The search runs only when Parametri is RicercaAAMS, in any letter case; any other value
    // creates the object and discards it.
    if (row.parametri.compare(QLatin1String("RicercaAAMS"), Qt::CaseInsensitive) == 0) {
        step([&] {
            auto* search = qobject_cast<platform::plugin::RicercaAAMSInterface*>(object.get());
            // An object without the search interface is error 438 in the general box.
            if (!search)
                throw platform::Error(438, QStringLiteral("Proprietà o metodo non supportati dall'oggetto"));
            platform::host::Applicazione& target = pluginHost();
            search->RicercaAAMS(&target, target.strDbAccessNolo());
        });
    }
    // Released to the event loop, which deletes it later, whether or not the search succeeded.
    object.release()->deleteLater();
}

// A program of bin/ with an argument list; never through a shell.
void Launch::startProgram(const QString& programma, const QStringList& arguments)
{
    // The tests show that a name leading out of bin with "..", or an absolute path, ends as the
    // file-not-found error 53.
    const QString bin = platform::paths::resolve(programFolder(), QStringLiteral("bin"));
    const QString program = platform::paths::binFile(bin, programma);
    const QFileInfo info(program);
    // A missing file and a file that is not executable throw the same FileNotFound error, which
    // the box shows as 53.
    if (!info.isFile() || !info.isExecutable())
        throw platform::Error(platform::Error::FileNotFound,
                              QStringLiteral("Impossibile trovare il programma \"%1\"").arg(programma));
    // When runAndWait is set it gets the resolved program and waits for it; its own errors reach
    // step() unchanged.
    if (m_context.runAndWait) {
        m_context.runAndWait(program, arguments);
        return;
    }
    // A failed detached start throws the same error number as a missing file.
    if (!platform::process::startDetached(program, arguments))
        throw platform::Error(platform::Error::FileNotFound,
                              QStringLiteral("Impossibile avviare il programma \"%1\"").arg(programma));
}

} // namespace

void EseguiComando(const LauncherContext& context, const QString& menuCode, const QString& codicePlugin)
{
    // A temporary Launch per call, so the flags, the failure count and the stop state start fresh
    // for each command.
    Launch(context, menuCode, codicePlugin).run();
}

} // namespace platform::launcher
