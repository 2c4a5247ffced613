/*
 * Implements the scan control as a button and a status label wired to a ProcessRun that runs
 * scanimage without blocking the window. Scansiona checks the path, creates the folder and starts
 * scanimage writing to the target with ".part" added. The run's finished signal calls finish,
 * which either shows one failure box or renames the part file over the target and emits
 * ScansioneEseguita. m_partFile is the state these steps share with the destructor, which removes
 * a part file left by a scan still running. refresh recomputes the button's enabled state from the
 * three switches and whether a run is active.
 */
#include "platform/scanner/TorScanner.h"

#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"
#include "platform/process/ProcessRun.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcScanner, "brixola.scanner")

namespace platform::scanner {

namespace {

const QString kProgram = QStringLiteral("scanimage");
const QString kDefaultResolution = QStringLiteral("150");

// Reads Varello/Scanner/key from the settings and trims it, so a value of only spaces counts as
// empty and leaves the device to SANE's default.
QString setting(const char* key, const QString& fallback = {})
{
    return platform::settings::GetSetting(QStringLiteral("Varello"), QStringLiteral("Scanner"),
                                          QLatin1String(key), fallback)
        .trimmed();
}

} // namespace

TorScanner::TorScanner(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(QStringLiteral("&Scansiona documento"), this);
    m_button->setObjectName(QStringLiteral("CmdScansiona"));
    m_button->setAutoDefault(false);
    connect(m_button, &QPushButton::clicked, this, &TorScanner::Scansiona);
    layout->addWidget(m_button);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("LabStato"));
    layout->addWidget(m_state, 1);
    m_run = new platform::process::ProcessRun(this);
    // finish runs on the run's finished signal, after every run that was started, whether it
    // succeeded, failed or hit the time-out.
    connect(m_run, &platform::process::ProcessRun::finished, this, &TorScanner::finish);
}

TorScanner::~TorScanner()
{
    delete m_run; // kills a scan still running before its file is removed
    // m_partFile is set only between starting a scan and finish, so a non-empty value here means a
    // scan was still running.
    if (!m_partFile.isEmpty())
        QFile::remove(m_partFile);
}

void TorScanner::setScanButtonEnabled(bool enabled)
{
    m_scanButtonEnabled = enabled;
    refresh();
}

void TorScanner::setScanEnabled(bool enabled)
{
    m_scanEnabled = enabled;
    refresh();
}

void TorScanner::setSaveEnabled(bool enabled)
{
    m_saveEnabled = enabled;
    refresh();
}

bool TorScanner::scanning() const { return m_run->isRunning(); }

void TorScanner::refresh()
{
    // Any switch off or a running scan disables the button. Scansiona tests the button's enabled
    // state, so this is the one place that gates scanning.
    m_button->setEnabled(m_scanButtonEnabled && m_scanEnabled && m_saveEnabled && !scanning());
}

QString TorScanner::target() const
{
    // The suffix is added after the native conversion, so PercorsoFile itself never includes
    // ".pdf".
    return platform::paths::toNative(m_percorsoFile) + QStringLiteral(".pdf");
}

QStringList TorScanner::scanArguments(const QString& outputFile)
{
    QStringList arguments;
    const QString device = setting("Device");
    // The device flag is added only when a device is set; otherwise scanimage picks its own
    // device.
    if (!device.isEmpty())
        arguments << QStringLiteral("--device-name=") + device;
    // Each option and its value form one list element, so an output path containing a space stays
    // a single argument.
    arguments << QStringLiteral("--format=pdf") << QStringLiteral("--resolution=") + setting("Resolution", kDefaultResolution)
              << QStringLiteral("--output-file=") + outputFile;
    return arguments;
}

void TorScanner::Scansiona()
{
    // Also guards direct calls: with any switch off or a scan running, this returns without a box
    // and without creating a folder.
    if (!m_button->isEnabled())
        return;
    if (m_percorsoFile.trimmed().isEmpty()) {
        fail(QStringLiteral("Percorso del documento da acquisire non impostato."));
        return;
    }
    const QString file = target();
    const QString folder = QFileInfo(file).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("Impossibile creare la cartella %1.").arg(folder));
        return;
    }
    m_partFile = file + QStringLiteral(".part");
    // A part file left by an earlier run is removed, so the size check in finish sees only what
    // this run writes.
    QFile::remove(m_partFile);
    // Returns at once; finish runs when scanimage ends or is stopped after m_timeoutMs.
    m_run->start(kProgram, scanArguments(m_partFile), m_timeoutMs);
    m_state->setText(QStringLiteral("Acquisizione in corso..."));
    // scanning() is now true, so this disables the button until finish.
    refresh();
}

void TorScanner::finish(const platform::process::RunOutcome& outcome)
{
    const QString part = m_partFile;
    // Cleared before anything else, so the destructor finds nothing to delete. The refresh below
    // re-enables the button now that the run is over.
    m_partFile.clear();
    m_state->clear();
    refresh();
    const QFileInfo written(part);
    // A zero exit is not enough: scanimage can end with 0 and write nothing or an empty file, and
    // that counts as a failure too.
    if (!outcome.succeeded() || !written.isFile() || written.size() == 0) {
        QFile::remove(part);
        qCWarning(lcScanner) << "scan failed:" << outcome.description << outcome.errors;
        fail(failureText(outcome));
        return;
    }
    const QString file = target();
    // The old target is removed only after a good scan, so a failed scan keeps it. QFile::rename
    // does not overwrite an existing file.
    QFile::remove(file);
    // An identity document: its user's alone until the registry files it.
    platform::paths::protectData(part, platform::paths::DataAccess{});
    if (!QFile::rename(part, file)) {
        // If the rename fails, the part file is removed too, so no stray file stays beside the
        // target.
        QFile::remove(part);
        fail(QStringLiteral("Impossibile scrivere il documento acquisito in %1.").arg(file));
        return;
    }
    emit ScansioneEseguita();
}

// scanimage speaks English: the operator reads what it means in Italian, and
// the log keeps its own words.
QString TorScanner::failureText(const platform::process::RunOutcome& outcome)
{
    if (outcome.errorNumber != 0)
        return outcome.description; // not started, stopped after the time-out, crashed: our own words
    const QString errors = QString::fromLocal8Bit(outcome.errors);
    // Either text means no usable device: none found, or the configured one could not be opened.
    if (errors.contains(QLatin1String("no SANE devices found"), Qt::CaseInsensitive)
        || errors.contains(QLatin1String("open of device"), Qt::CaseInsensitive))
        return QStringLiteral("Nessuno scanner disponibile.");
    // Any other nonzero exit is a scanner error; scanimage's own words are only in the log warning
    // written by finish.
    if (outcome.exitCode != 0)
        return QStringLiteral("Lo scanner ha segnalato un errore (il dettaglio è nel registro del programma).");
    // Reached by a zero exit with no device message, which happens when finish found no file or an
    // empty one.
    return QStringLiteral("Nessun documento acquisito.");
}

void TorScanner::fail(const QString& description)
{
    // "\r" separates the fixed heading from the reason in the box text, as the failing-scanner
    // test expects.
    platform::ui::MsgBox(QStringLiteral("Scansione non riuscita.\r") + description, platform::ui::Button::Ok,
                         platform::ui::Icon::Exclamation, QString(), {}, this);
}

} // namespace platform::scanner
