/*
 * Checks the suite's components against the minimum versions in the company database and registers
 * the libraries that need it, with the progress shown on the splash. The constructor starts a
 * one-shot timer, so `Timer1_Timer` opens the version table only once the dialog's event loop
 * runs. `VerificaLibrerie` then walks the rows, showing a picture every few rows, and registers
 * `.ocx` files and classes that cannot be created. For every other class it compares the installed
 * version with the required one. Any unhandled error shows a message and closes the dialog as
 * Rejected; the end of the table closes it as Accepted.
 */
#include "shell/src/FrmRegistra.h"

#include "platform/components/ComponentRegistry.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/plugin/ConfiguraInterface.h"
#include "platform/text/Val.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WaitCursor.h"
#include "shell/src/ProgramState.h"
#include "shell/src/SessionTables.h"
#include "shell/src/Startup.h"
#include "shell/src/frmSplash.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QTimer>

#include <optional>

namespace varello {

using platform::Error;
using platform::ui::Button;
using platform::ui::Icon;
namespace paths = platform::paths;
namespace components = platform::components;

namespace {

// The splash pictures are `1.jpg` to `12.jpg`; no picture number above this is ever shown.
constexpr int kPictureCount = 12;
// The runtime's errors for a member an object lacks and for a Null used as text.
constexpr int kNoSuchMember = 438;
constexpr int kInvalidUseOfNull = 94;

// Runs one statement and swallows any `std::exception` it throws; exceptions of other types still
// propagate.
template <typename Statement>
void passOver(Statement&& statement)
{
    try {
        statement();
    } catch (const std::exception&) {
        // This part of the check goes on with its next statement.
    }
}

// Gives an empty text when reading the column throws, so a bad row still gets checked with an
// empty name.
QString textOf(const platform::db::Recordset& row, const QString& column)
{
    QString text;
    passOver([&] { text = row.text(column); });
    return text;
}

} // namespace

// Drops the dots and reads the rest as one number, e.g. `"2.010.005"` gives 2010005 and
// `"2.009.120"` gives 2009120, so the first is the newer.
double versionValue(const QString& text)
{
    return platform::text::Val(QString(text).remove(QLatin1Char('.')));
}

// Only the timer started here leads on to the check; nothing else in the constructor touches the
// database.
FrmRegistra::FrmRegistra(ProgramState& state, frmSplash* splash, QWidget* parent)
    : QDialog(parent), m_state(state), m_splash(splash)
{
    setObjectName(QStringLiteral("FrmRegistra"));
    setWindowTitle(QStringLiteral("Varello"));
    setModal(true);
    // Modal but not seen: the progress shows on the splash.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    // No layout: it would grow the window to the bar's own size.
    Bar1 = new QProgressBar(this);
    Bar1->setObjectName(QStringLiteral("Bar1"));
    Bar1->setGeometry(0, 0, 1, 1);
    // Nobody sees the bar (its window is one pixel): it keeps its value, and
    // the check does not wait for it to be painted at every row.
    Bar1->setUpdatesEnabled(false);
    setGeometry(0, 0, 1, 1);
    // The check is a wait. Its window carries the hourglass from its creation,
    // so a registration's hourglass over every window is then ready at once.
    setCursor(Qt::WaitCursor);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &FrmRegistra::Timer1_Timer);
    Timer1->start();
}

// Uses the host's path when a host is set, otherwise the program's own path.
QString FrmRegistra::binFolder() const
{
    return paths::resolve(m_state.host ? m_state.host->percorso() : m_state.percorso, QStringLiteral("bin"));
}

// Joins the path as plain text for messages only; unlike `binFolder` it does not resolve the
// folder's spelling.
QString FrmRegistra::displayedPath(const QString& nomedll) const
{
    return (m_state.host ? m_state.host->percorso() : m_state.percorso) + QStringLiteral("bin/") + nomedll;
}

// Stops its own timer first, so the check runs once.
void FrmRegistra::Timer1_Timer()
{
    Timer1->stop();
    try {
        // Without a host there is no database to read, which ends the dialog as Rejected through
        // the catch below.
        if (!m_state.host)
            throw platform::objectNotSet();
        m_componenti = openComponentVersions(*m_state.host);
    } catch (const Error& e) {
        platform::ui::showError(e, {}, this);
        done(QDialog::Rejected);
        return;
    }
    // An empty table leaves nothing to check and counts as success.
    const int rows = m_componenti->recordCount();
    if (rows == 0) {
        done(QDialog::Accepted);
        return;
    }
    Bar1->setMaximum(rows + 1);
    // Sets how many rows pass between pictures. With 30 rows the step is 31/12 = 2, so pictures 1
    // to 12 appear at rows 2, 4, …, 24. With 5 rows the step is 0, so every row shows the next
    // picture.
    m_pictureStep = (rows + 1) / kPictureCount;
    VerificaLibrerie();
}

// The number is recorded even when there is no splash to show it on.
void FrmRegistra::showPicture(int number)
{
    m_picturesShown << number;
    if (!m_splash)
        return;
    // The folder's spelling is looked up once; each picture then only by its name.
    if (m_pictureFolder.isEmpty())
        m_pictureFolder = paths::resolve(m_state.host ? m_state.host->percorso() : m_state.percorso,
                                         QStringLiteral("Bin/immagini"));
    m_splash->showArrowPicture(paths::resolve(m_pictureFolder, QStringLiteral("%1.jpg").arg(number)));
}

// Tries three sources in order: the plugin interface's `Ver()`, then a `Ver` property, then the
// library's own version. Error 438 is thrown only when all three give nothing.
QString FrmRegistra::versionOf(QObject& component, const QString& library) const
{
    if (auto* configura = qobject_cast<platform::plugin::ConfiguraInterface*>(&component))
        return configura->Ver();
    const QVariant property = component.property("Ver");
    if (property.isValid())
        return property.toString();
    // A class without Ver: the version its library carries, in the same form.
    components::ComponentVersion version;
    // Pads minor and revision to three digits, e.g. 2, 10, 5 gives `"2.010.005"`, so
    // `versionValue` compares it digit for digit with the database's text.
    if (!library.isEmpty() && components::libraryVersion(library, version))
        return QStringLiteral("%1.%2.%3")
            .arg(version.major)
            .arg(version.minor, 3, 10, QLatin1Char('0'))
            .arg(version.revision, 3, 10, QLatin1Char('0'));
    throw Error(kNoSuchMember, QStringLiteral("Proprietà o metodo non supportati dall'oggetto"));
}

void FrmRegistra::VerificaLibrerie()
{
    const bool runtime = isRuntime(m_state.commandLine);
    const components::ComponentRegistry registry(binFolder());
    int row = 0;
    int picture = 0;
    auto& componenti = *m_componenti;
    passOver([&] { componenti.moveFirst(); });
    while (!componenti.eof()) {
        ++row;
        passOver([&] { Bar1->setValue(row); });
        if (m_pictureStep == 0 || row % m_pictureStep == 0) {
            ++picture;
            if (picture <= kPictureCount)
                showPicture(picture);
        }
        const QString nomedll = textOf(componenti, QStringLiteral("nomedll"));
        if (m_splash)
            m_splash->setWarning(QStringLiteral("Verifica Componenti :>") + nomedll);
        qCInfo(lcStartup) << "component check:" << nomedll;

        // Any name containing `.ocx` in any case is registered without being created or
        // version-checked.
        if (nomedll.contains(QLatin1String(".ocx"), Qt::CaseInsensitive)) {
            RegistraLibreria(nomedll, {});
            passOver([&] { componenti.moveNext(); });
            continue;
        }

        std::unique_ptr<QObject> component;
        std::optional<Error> creationError;
        const QString classe = textOf(componenti, QStringLiteral("classe"));
        try {
            component = registry.create(classe);
        } catch (const Error& e) {
            // A class that cannot be created is registered and its version check is skipped; other
            // creation errors are kept for the report below.
            if (e.number() == Error::CannotCreateObject) {
                RegistraLibreria(nomedll, {});
                passOver([&] { componenti.moveNext(); });
                continue;
            }
            creationError = e;
        }

        try {
            // Rethrowing inside this try sends a creation error through the same report and
            // rejection as a version error.
            if (creationError)
                throw *creationError; // no object to ask
            QString library;
            passOver([&] { library = registry.libraryFor(classe); });
            const QString ver = versionOf(*component, library);
            // At runtime the installed version is written over the required one, so the comparison
            // below finds nothing older on that row.
            if (runtime) {
                componenti.setValue(QStringLiteral("Versione"), ver);
                componenti.update();
            }
            const QVariant versione = componenti.value(QStringLiteral("Versione"));
            if (versione.isNull())
                throw Error(kInvalidUseOfNull, QStringLiteral("Utilizzo non valido di Null"));
            const QString minimum = versione.toString();
            // A required version newer than the installed one triggers an unregistration and then
            // a new registration.
            if (versionValue(minimum) > versionValue(ver)) {
                platform::ui::MsgBox(QStringLiteral("Versione File ") + nomedll + QStringLiteral("\r\r")
                                         + QStringLiteral("Attualmente installata: ") + ver + QStringLiteral("\r")
                                         + QStringLiteral("Versione minima richiesta: ") + minimum + QStringLiteral("\r\r")
                                         + QStringLiteral("Riavviare il programma, se l'errore persiste segnalare il "
                                                          "problema all'assistenza tecnica."),
                                     Button::Ok, Icon::Information, {}, {}, this);
                RegistraLibreria(nomedll, QStringLiteral("u"));
                RegistraLibreria(nomedll, {});
            }
            // Releases the component before moving to the next row.
            component.reset();
            // Unlike the moves above, this one is not passed over, so a failing move goes to the
            // catch below.
            componenti.moveNext();
        } catch (const Error& e) {
            // The message names the row's library by its displayed path, since a resolved path may
            // not exist.
            const QString sentence = QStringLiteral("Si è verificato un errore durante la registrazione del modulo:\r")
                                     + displayedPath(nomedll) + QLatin1Char('\r');
            platform::ui::showError(e, {.text = sentence}, this);
            done(QDialog::Rejected);
            return;
        }
    }
    done(QDialog::Accepted);
}

bool FrmRegistra::RegistraLibreria(const QString& nomedll, const QString& mode)
{
    // Shows a critical message and returns false, so each failure path ends in one return.
    const auto problem = [this](const QString& path, const QString& why) {
        platform::ui::MsgBox(QStringLiteral("Attenzione! problema registrando il file: \r") + path + QLatin1Char('\r') + why,
                             Button::Ok, Icon::Critical, {}, {}, this);
        return false;
    };
    QString file;
    try {
        // A file the bin folder cannot resolve is reported under its displayed path.
        file = paths::binFile(binFolder(), nomedll);
    } catch (const Error&) {
        return problem(displayedPath(nomedll), QStringLiteral("File inesistente o danneggiato"));
    }
    if (!QFileInfo(file).isFile())
        return problem(file, QStringLiteral("File inesistente o danneggiato"));

    bool unregister = false;
    // Mode `"u"` in any case unregisters and an empty mode registers; any other mode is refused
    // before touching the file.
    if (mode.compare(QLatin1String("u"), Qt::CaseInsensitive) == 0) {
        unregister = true;
    } else if (!mode.isEmpty()) {
        platform::ui::MsgBox(QStringLiteral("Unknown command handle"), Button::Ok, Icon::None, {}, {}, this);
        return false;
    }

    components::RegistrationResult result;
    QString reason;
    {
        // The hourglass lasts only for the registration call, so the messages below show with the
        // normal cursor.
        platform::ui::WaitCursor hourglass;
        // The call is bounded by `m_registrationTimeoutMs`; running out of time comes back as
        // `TimedOut`.
        result = components::registerLibrary(file, unregister, m_registrationTimeoutMs, &reason);
    }
    qCInfo(lcStartup) << (unregister ? "unregistration of" : "registration of") << file << int(result);
    switch (result) {
    case components::RegistrationResult::Done:
        return true;
    case components::RegistrationResult::CannotLoad:
        // The loader's reason tells a damaged file from a missing library it needs.
        return problem(file, QStringLiteral("File inesistente o danneggiato\r") + reason);
    case components::RegistrationResult::NoEntryPoint:
        platform::ui::MsgBox(QStringLiteral("Process failed in obtaining entry point or creating thread."), Button::Ok,
                             Icon::None, {}, {}, this);
        return false;
    case components::RegistrationResult::TimedOut:
        platform::ui::MsgBox(QStringLiteral("Process failed in signaled state or time-out."), Button::Ok, Icon::None,
                             {}, {}, this);
        return false;
    case components::RegistrationResult::Failed:
        // The library's own entry reported a failure: not a registration done.
        return problem(file, QStringLiteral("Registrazione non riuscita"));
    }
    // Reached only by a result outside the listed cases.
    return false;
}

} // namespace varello
