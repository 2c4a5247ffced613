/*
 * Shows a mail's recipients, subject, attachment folder and body read-only, and sends it through
 * an external mailer shortly after construction. The timer calls InviaEmail, which clears the last
 * outcome, derives the folder, runs runMailer, empties the folder and accepts. runMailer reads the
 * profile, runs the mailer and waits for it. It then takes the mailer's log as the result and
 * judges it against the names given by setAttachments. Callers must fill the subject, attachment
 * and body fields and the attachment names before the event loop lets the timer fire.
 */
#include "modules/winningsmail/FrmUploadEmail.h"

#include "frame/LibraryValues.h"
#include "modules/winningsmail/MailCommand.h"
#include "modules/winningsmail/MailFolder.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/process/EseguiEAttendi.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/SuiteIcons.h"
#include "platform/ui/WindowPlacement.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace toremail {

using platform::ui::named;
using platform::ui::twips;

namespace {

// In milliseconds; the timer fires once.
constexpr int kSendDelay = 200;
// The mailer's exit code for a -log file that could not take its summary: nothing sent.
constexpr int kLogUnwritable = 8;

} // namespace

const QString FrmUploadEmail::kNoProfile = QStringLiteral("Errore nessun profilo mail di spedizione configurato");

QString mailLogFile()
{
    const QString folder = platform::paths::privateTempFolder(QStringLiteral("EmailLog"));
    // An unavailable temp folder yields an empty path rather than a bare "log.txt".
    return folder.isEmpty() ? QString() : platform::paths::join(folder, QStringLiteral("log.txt"));
}

FrmUploadEmail::FrmUploadEmail(platform::host::Applicazione& host, const QString& recipients,
                               const QString& copyRecipients, QWidget* parent)
    : QDialog(parent), m_host(host), m_recipients(recipients), m_copyRecipients(copyRecipients)
{
    setObjectName(QStringLiteral("FrmUploadEmail"));
    buildControls();
    setWindowTitle(QStringLiteral("..:: Invio Email ::.."));
    platform::ui::centreOnScreen(this);
    // The timeout is delivered only once an event loop runs, for example under exec(), so the
    // window can show before the send.
    Timer1->start();
}

void FrmUploadEmail::buildControls()
{
    Label1 = named(new QLabel(QStringLiteral("Destinatario"), this), "Label1");
    Label2 = named(new QLabel(QStringLiteral("Oggetto"), this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("Allegato"), this), "Label3");
    txtA = named(new QLineEdit(this), "txtA");
    txtOggetto = named(new QLineEdit(this), "txtOggetto");
    txtAllegato = named(new QLineEdit(this), "txtAllegato");
    txtMessaggio = named(new QPlainTextEdit(this), "txtMessaggio");
    Image1 = named(new QLabel(this), "Image1");
    Image1->setPixmap(platform::ui::suiteIcon(platform::ui::SuiteIcon::Email).pixmap(64, 64));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // The window shows whom the mail goes to; the run takes the list window's recipients.
    txtA->setText(m_copyRecipients.isEmpty() ? m_recipients : m_recipients + QStringLiteral("; ") + m_copyRecipients);
    for (QLineEdit* box : {txtA, txtOggetto, txtAllegato})
        box->setReadOnly(true);
    txtMessaggio->setReadOnly(true);
    Label1->setBuddy(txtA);
    Label2->setBuddy(txtOggetto);
    Label3->setBuddy(txtAllegato);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Image1, 0, 0, 4, 1);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(txtA, 0, 2);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(txtOggetto, 1, 2);
    grid->addWidget(Label3, 2, 1);
    grid->addWidget(txtAllegato, 2, 2);
    grid->addWidget(txtMessaggio, 3, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    setMinimumSize(twips(10500), twips(4200));

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(kSendDelay);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &FrmUploadEmail::Timer1_Timer);
}

void FrmUploadEmail::showEvent(QShowEvent* event)
{
    // Long texts show from their start.
    for (QLineEdit* box : {txtA, txtOggetto, txtAllegato})
        box->setCursorPosition(0);
    QDialog::showEvent(event);
}

void FrmUploadEmail::Timer1_Timer()
{
    Timer1->stop();
    InviaEmail();
}

void FrmUploadEmail::InviaEmail()
{
    // Reset so that sent(), unconfirmed() and result() describe only this run.
    m_sent = false;
    m_unconfirmed = false;
    m_result.clear();
    QString folder = txtAllegato->text();
    // Drops the trailing "*.*", so "C:\mail\*.*" becomes "C:\mail\".
    folder.chop(3); // "*.*"
    try {
        runMailer(folder);
    } catch (const platform::Error& e) {
        m_result = e.description();
    }
    // Nothing of this winning may ride along with the next one's mail.
    emptyMailFolder(folder);
    // The window closes even on failure; the caller reads sent() and result().
    accept();
}

void FrmUploadEmail::runMailer(const QString& folder)
{
    platform::host::Applicazione& host = m_host;
    const std::optional<MailProfile> profile = readMailProfile(host);
    // Without a profile no mailer runs and m_sent stays false.
    if (!profile) {
        m_result = kNoProfile;
        return;
    }
    MailMessage message;
    message.to = m_recipients;
    message.cc = m_copyRecipients;
    message.subject = txtOggetto->text();
    message.body = txtMessaggio->toPlainText();
    message.folder = folder;
    message.logFile = mailLogFile();
    const QString program =
        platform::paths::binFile(platform::paths::join(host.percorso(), QStringLiteral("bin")), QStringLiteral("TorPosta"));
    const MailerRun run = mailerRun(program, *profile, message);

    // Removing the old log keeps an earlier send's log from being read as this run's.
    QFile::remove(message.logFile);
    const int exitCode = platform::process::EseguiEAttendi(run.program, run.arguments, run.standardInput);
    QFile log(message.logFile);
    // An unreadable log leaves the result empty, so the exit code decides the text below.
    if (log.open(QIODevice::ReadOnly))
        m_result = QString::fromUtf8(log.readAll());
    // Code 8 always prefixes its explanation to whatever log text exists. Any other non-zero code
    // adds its own text only when the log gave none.
    if (exitCode == kLogUnwritable)
        m_result = QStringLiteral("Il programma di posta non ha potuto scrivere il suo log (%1): la mail non è "
                                  "stata inviata.\r")
                       .arg(message.logFile)
            + m_result;
    else if (exitCode != 0 && m_result.isEmpty())
        m_result = QStringLiteral("Il programma di posta è terminato con il codice %1.").arg(exitCode);
    // Exit 0 is necessary, but the checks below can still turn it into a failure.
    m_sent = exitCode == 0;
    // The log is what names the documents that went: cut short of its last line,
    // it confirms them only when it still names every one. The mailer writes
    // those lines before it sends, so a mail that went is not sent again.
    if (m_sent && !m_attachments.isEmpty() && !outcomeLogged(m_result)
        && !notAttached(m_attachments, m_result).isEmpty()) {
        // Reached only on exit 0 with expected attachments, no outcome line in the log and some
        // name not found. The mail may have gone, so it is marked unconfirmed rather than failed.
        m_sent = false;
        m_unconfirmed = true;
        m_result = QStringLiteral("Non è stato possibile confermare l'esito della mail: il programma di posta è "
                                  "terminato senza errori, ma il suo log (%1) è incompleto. La mail potrebbe essere "
                                  "partita; la vincita non è segnata come inviata.\r")
                       .arg(message.logFile)
            + QStringLiteral("Documenti preparati per la mail:\r") + m_attachments.join(QLatin1Char('\r'))
            + QLatin1Char('\r') + m_result;
        // Returning here keeps the check below from replacing this text.
        return;
    }
    // A mail without one of the winning's documents does not count as sent.
    if (const QStringList missing = notAttached(m_attachments, m_result); m_sent && !missing.isEmpty()) {
        m_sent = false;
        m_result = QStringLiteral("Il programma di posta non ha allegato questi documenti: la vincita non è "
                                  "segnata come inviata.\r")
            + missing.join(QLatin1Char('\r')) + QLatin1Char('\r') + m_result;
    }
}

} // namespace toremail
