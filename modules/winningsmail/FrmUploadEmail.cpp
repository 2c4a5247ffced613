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

constexpr int kIntervalloInvio = 200;

} // namespace

const QString FrmUploadEmail::kNessunProfilo = QStringLiteral("Errore nessun profilo mail di spedizione configurato");

QString mailLogFile()
{
    const QString folder = platform::paths::privateTempFolder(QStringLiteral("EmailLog"));
    return folder.isEmpty() ? QString() : platform::paths::join(folder, QStringLiteral("log.txt"));
}

FrmUploadEmail::FrmUploadEmail(const QString& destinatari, const QString& copie, QWidget* parent)
    : QDialog(parent), m_destinatari(destinatari), m_copie(copie)
{
    setObjectName(QStringLiteral("FrmUploadEmail"));
    buildControls();
    setWindowTitle(QStringLiteral("..:: Invio Email ::.."));
    platform::ui::centreOnScreen(this);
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
    txtA->setText(m_copie.isEmpty() ? m_destinatari : m_destinatari + QStringLiteral("; ") + m_copie);
    for (QLineEdit* box : {txtA, txtOggetto, txtAllegato})
        box->setReadOnly(true);
    txtMessaggio->setReadOnly(true);
    Label1->setBuddy(txtA);
    Label2->setBuddy(txtOggetto);
    Label3->setBuddy(txtAllegato);

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Image1, 0, 0, 4, 1);
    griglia->addWidget(Label1, 0, 1);
    griglia->addWidget(txtA, 0, 2);
    griglia->addWidget(Label2, 1, 1);
    griglia->addWidget(txtOggetto, 1, 2);
    griglia->addWidget(Label3, 2, 1);
    griglia->addWidget(txtAllegato, 2, 2);
    griglia->addWidget(txtMessaggio, 3, 1, 1, 2);
    griglia->setColumnStretch(2, 1);
    griglia->setRowStretch(3, 1);
    setMinimumSize(twips(10500), twips(4200));

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(kIntervalloInvio);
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
    m_inviata = false;
    m_risultato.clear();
    QString cartella = txtAllegato->text();
    cartella.chop(3); // "*.*"
    try {
        eseguiPosta(cartella);
    } catch (const platform::Error& e) {
        m_risultato = e.description();
    }
    // Nothing of this winning may ride along with the next one's mail.
    emptyMailFolder(cartella);
    accept();
}

void FrmUploadEmail::eseguiPosta(const QString& cartella)
{
    platform::host::Applicazione& host = frame::host();
    const std::optional<MailProfile> profilo = readMailProfile(host);
    if (!profilo) {
        m_risultato = kNessunProfilo;
        return;
    }
    MailMessage messaggio;
    messaggio.to = m_destinatari;
    messaggio.cc = m_copie;
    messaggio.subject = txtOggetto->text();
    messaggio.body = txtMessaggio->toPlainText();
    messaggio.folder = cartella;
    messaggio.logFile = mailLogFile();
    const QString programma =
        platform::paths::binFile(platform::paths::join(host.percorso(), QStringLiteral("bin")), QStringLiteral("TorPosta"));
    const MailerRun run = mailerRun(programma, *profilo, messaggio);

    QFile::remove(messaggio.logFile);
    const int uscita = platform::process::EseguiEAttendi(run.program, run.arguments, run.standardInput);
    QFile log(messaggio.logFile);
    if (log.open(QIODevice::ReadOnly))
        m_risultato = QString::fromUtf8(log.readAll());
    if (uscita != 0 && m_risultato.isEmpty())
        m_risultato = QStringLiteral("Il programma di posta è terminato con il codice %1.").arg(uscita);
    m_inviata = uscita == 0;
}

} // namespace toremail
