/*
 * Shows a report in a dialog that the host can close. AnteprimaReport stamps a copy of the report
 * with an author text and, when a file is given, points it at that file's name in the private
 * Brixola temp folder. A timer started in the constructor checks the host's close flag every 3000
 * ms. The first show fits the dialog to the screen and centres it.
 */
#include "modules/winnings/FrmAnteprima.h"

#include "modules/winnings/ModuloStampa.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/report/ReportViewer.h"

#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace torvincite {

namespace {

// Interval of the check of the host's close flag.
constexpr int kCloseCheckInterval = 3000;

} // namespace

// For the register, only the company is uppercased: user "mrossi" and company "Sala Roma" give
// "mrossi - SALA ROMA". Any other form uppercases everything, giving "SALA ROMA - MROSSI".
QString testoAutore(const platform::host::Applicazione& host, AuthorForm form)
{
    if (form == AuthorForm::Register)
        return host.user() + QStringLiteral(" - ") + host.NomeDitta().toUpper();
    return (host.NomeDitta() + QStringLiteral(" - ") + host.user()).toUpper();
}

FrmAnteprima::FrmAnteprima(platform::host::Applicazione& host, QWidget* parent) : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("FrmAnteprima"));
    setWindowTitle(QStringLiteral("Anteprima"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    Report1 = new platform::report::ReportViewer(this);
    Report1->setObjectName(QStringLiteral("Report1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Report1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kCloseCheckInterval);
    connect(Timer1, &QTimer::timeout, this, &FrmAnteprima::Timer1_Timer);
    Timer1->start();

    // Room left on a 1024x768 screen for the title bar the window manager adds.
    resize(1000, 680);
}

void FrmAnteprima::AnteprimaReport(const platform::report::Report& report, const QString& file, AuthorForm form)
{
    // The caller's report is copied, so its author and data file stay unchanged.
    platform::report::Report shown = report;
    shown.setAuthor(testoAutore(m_host, form));
    if (!file.isEmpty()) {
        const QString cartella = platform::paths::privateTempFolder(QStringLiteral("Brixola"));
        // An empty folder name means the temp folder could not be made, and the preview is refused
        // with a platform::Error.
        if (cartella.isEmpty())
            throw platform::Error(platform::Error::PathNotFound,
                                  QStringLiteral("Impossibile creare la cartella temporanea della stampa."));
        shown.setDataFile(platform::paths::join(cartella, ModuloStampa::NomeFile(file)));
    }
    Report1->setReport(shown);
}

void FrmAnteprima::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_centred)
        return;
    // The flag keeps later shows from resizing or moving a dialog the user has arranged. On an
    // available area of 1024x740, the 1000x680 dialog lands at x 12, y 30.
    m_centred = true;
    if (const QScreen* schermo = screen()) {
        const QRect area = schermo->availableGeometry();
        resize(qMin(width(), area.width()), qMin(height(), area.height()));
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void FrmAnteprima::Timer1_Timer()
{
    if (m_host.ChiudiFinestre()) {
        // The timer stops before the close, so a dialog that stays open does not close again on
        // every later tick.
        Timer1->stop();
        close();
    }
}

} // namespace torvincite
