/*
 * Shows a borderless login window and prepares it in steps driven by a 10 ms timer. Each tick
 * stops the timer, raises a counter, runs the step for that count, moves the progress bar and
 * starts the timer again. At fixed counts the steps set the program folder, open the database,
 * read the reference version, close the base database, fill the company and operator lists and
 * reveal the hidden controls one group at a time. A wrong folder or a database that does not open
 * ends the program; any other failing step shows one box and the start-up goes on. Login opens the
 * chosen company and checks that the operator is an administrator with the right password. It then
 * stores a plain-text password hashed, remembers the user and company, and opens the console
 * window in place of this one.
 */
#include "console/src/FrmAmministrazione.h"

#include "console/src/ConsoleTables.h"
#include "console/src/FrmAmministra.h"
#include "console/src/ModuloAmministratore.h"
#include "console/src/ProgramFolder.h"
#include "console/src/ProgramState.h"
#include "platform/db/ExactMatch.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/security/PasswordHash.h"
#include "platform/settings/LoginKeys.h"
#include "platform/settings/Settings.h"
#include "platform/text/DbValues.h"
#include "platform/ui/EnterRelease.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PasswordBox.h"
#include "platform/ui/SuiteIcons.h"
#include "platform/ui/WindowPlacement.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <exception>

namespace amministrazione {

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::MsgBox;
using platform::ui::named;

const QString CR = QStringLiteral("\r");
// The settings application under which the last user and company are stored.
const QString kApplication = QStringLiteral("BrixolaAdmin");
using platform::settings::kLoginCompanyKey;
using platform::settings::kLoginSection;
using platform::settings::kLoginUserKey;

// Error number of a C++ failure that is not one of the suite's own.
constexpr int kInternalError = 51;

// A control that appears at a later step keeps its place meanwhile.
template <typename W>
W* keptInPlace(W* widget)
{
    // Keeping the size while hidden stops the layout from shifting as controls appear at later
    // steps.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    widget->hide();
    return widget;
}

} // namespace

FrmAmministrazione::FrmAmministrazione(ProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_state(state)
{
    setObjectName(QStringLiteral("FrmAmministrazione"));
    // Deleted when closed; the console window it opens at login is made without a parent and
    // outlives it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());

    // The background picture: the suite's blue, darker at the foot.
    QLinearGradient background(0, 0, 0, 1);
    // In object mode the gradient runs from 0 to 1 over the widget's own height, top to bottom,
    // whatever its size.
    background.setCoordinateMode(QGradient::ObjectMode);
    background.setColorAt(0, QColor(236, 242, 250));
    background.setColorAt(1, QColor(160, 186, 222));
    QPalette colours = palette();
    colours.setBrush(QPalette::Window, background);
    setPalette(colours);
    setAutoFillBackground(true);

    Timer1 = named(new QTimer(this), "Timer1");
    // Each tick is one step. With the bar's maximum of 100, the start-up takes 101 ticks of at
    // least 10 ms each.
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &FrmAmministrazione::Timer1_Timer);

    Image1 = keptInPlace(named(new QLabel(this), "Image1"));
    Image1->setPixmap(platform::ui::suiteIcon(platform::ui::SuiteIcon::Program).pixmap(64, 64));

    auto* titolo = new QLabel(QStringLiteral("Amministrazione"), this);
    QFont font = titolo->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    titolo->setFont(font);

    CmdChiudi = named(new QPushButton(QStringLiteral("x"), this), "CmdChiudi");
    CmdChiudi->setToolTip(QStringLiteral("Chiudi Programma"));
    CmdChiudi->setFixedSize(24, 24);
    CmdChiudi->setAutoDefault(false);
    connect(CmdChiudi, &QPushButton::clicked, this, &FrmAmministrazione::CmdChiudi_Click);

    txtUserName = keptInPlace(named(new QComboBox(this), "txtUserName"));
    txtUserName->setMinimumWidth(220);
    txtPassword = keptInPlace(named(new QLineEdit(this), "txtPassword"));
    platform::ui::makePasswordBox(txtPassword);
    // Enter logs in only on its release in the password box.
    platform::ui::onEnterReleased(txtPassword, [this] { CmdLogin_Click(); });
    CmbAzienda = keptInPlace(named(new QComboBox(this), "CmbAzienda"));

    auto* lblOperatore = keptInPlace(named(new QLabel(QStringLiteral("&Nome Operatore :"), this), "lblLabels_0"));
    auto* lblPassword = keptInPlace(named(new QLabel(QStringLiteral("&Password :"), this), "lblLabels_1"));
    auto* lblAzienda = keptInPlace(named(new QLabel(QStringLiteral("&Azienda:"), this), "lblLabels_6"));
    lblOperatore->setBuddy(txtUserName);
    lblPassword->setBuddy(txtPassword);
    lblAzienda->setBuddy(CmbAzienda);
    lblLabels = {lblOperatore, lblPassword, lblAzienda};

    CmdLogin = keptInPlace(named(new QPushButton(QStringLiteral("Login"), this), "CmdLogin"));
    // Enter acts only in the password box, on its release.
    CmdLogin->setAutoDefault(false);
    connect(CmdLogin, &QPushButton::clicked, this, &FrmAmministrazione::CmdLogin_Click);

    Line1 = keptInPlace(named(new QFrame(this), "Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    LabStato = named(new QLabel(QStringLiteral("Caricamento ..."), this), "LabStato");
    Bar1 = named(new QProgressBar(this), "Bar1");
    Bar1->setRange(0, 100);
    Bar1->setValue(0);
    Bar1->setTextVisible(false);
    Bar1->setFixedHeight(10);

    auto* head = new QHBoxLayout;
    head->addWidget(titolo, 1, Qt::AlignTop);
    head->addWidget(CmdChiudi, 0, Qt::AlignTop);

    auto* grid = new QGridLayout;
    grid->addWidget(lblOperatore, 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    grid->addWidget(lblAzienda, 2, 0);
    grid->addWidget(CmbAzienda, 2, 1);
    grid->addWidget(CmdLogin, 3, 1, Qt::AlignRight);

    auto* body = new QHBoxLayout;
    body->addWidget(Image1, 0, Qt::AlignTop);
    body->addSpacing(12);
    body->addLayout(grid, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 10, 12);
    layout->addLayout(head);
    layout->addSpacing(8);
    layout->addLayout(body);
    layout->addSpacing(8);
    layout->addWidget(Line1);
    layout->addWidget(LabStato);
    layout->addWidget(Bar1);

    Form_Load();
}

void FrmAmministrazione::Form_Load()
{
    platform::ui::centreOnScreen(this);
    Timer1->start();
}

void FrmAmministrazione::Timer1_Timer()
{
    // Stopped while the step runs, so a step that opens a box gets no further tick in the
    // meantime; the timer starts again only when the step returns true.
    Timer1->stop();
    // Counts from 1. At 101 it passes the maximum of 100, and the start-up ends with the bar
    // hidden and the timer stopped.
    ++ContatoreAvvio;
    if (ContatoreAvvio > Bar1->maximum()) {
        LabStato->setText(QStringLiteral("Inserire Utente e password"));
        Bar1->hide();
        qCInfo(lcAmministrazione) << "start-up complete";
        return;
    }
    // A false step, from a missing folder or a database that did not open, leaves the timer
    // stopped, so no later step runs.
    if (!runStep(ContatoreAvvio))
        return;
    Bar1->setValue(ContatoreAvvio);
    Timer1->start();
}

bool FrmAmministrazione::runStep(int tick)
{
    // A step that fails where it has no handling of its own gives one box, and the
    // start-up goes on.
    try {
        // Only the listed counts do anything; every other count only moves the bar.
        switch (tick) {
        case 10:
            // False when the folder cannot be found, and the program then ends.
            return ImpostaPercorso();
        case 20:
            if (!ApriDatabase(m_state)) {
                m_state.endProgram(EXIT_FAILURE);
                return false;
            }
            break;
        case 40:
            readReferenceVersion();
            break;
        case 50:
            // Closes the base database that readReferenceVersion opened at count 40.
            ChiudiDatabaseBase(m_state);
            break;
        case 60:
            LabStato->setText(QStringLiteral("Inizializzazione Login"));
            Image1->show();
            break;
        case 65:
            LabStato->setText(QStringLiteral("Caricamento Operatori"));
            for (QLabel* label : lblLabels)
                label->show();
            break;
        case 70:
            LabStato->setText(QStringLiteral("Verifica Aziende"));
            txtUserName->show();
            txtPassword->show();
            CmbAzienda->show();
            // The company list is filled once its controls are showing.
            CaricaAziende();
            break;
        case 75:
            LabStato->setText(QStringLiteral("Attivazione Login in corso"));
            CmdLogin->show();
            CaricaOperatori();
            break;
        case 80:
            Line1->show();
            break;
        case 90:
            LabStato->setText(QStringLiteral("Caricamento completato"));
            break;
        default:
            break;
        }
    } catch (const platform::Error& e) {
        showSubError(QStringLiteral("Timer1_Timer"), e);
    } catch (const std::exception& e) {
        // A standard exception is reported under number 51 with its own text.
        showSubError(QStringLiteral("Timer1_Timer"), platform::Error(kInternalError, QString::fromLocal8Bit(e.what())));
    }
    // Also true after a caught error, so the start-up goes on.
    return true;
}

bool FrmAmministrazione::ImpostaPercorso()
{
    const std::optional<QString> folder = programFolderFor(m_state.RigaComando, m_state.executableFolder);
    if (!folder) {
        MsgBox(QStringLiteral("Attenzione! percorso programma errato") + CR + CR
                   + QStringLiteral("Creare un link al programma di amministrazione e impostare come parametro il "
                                    "percorso corretto."),
               Button::Ok, Icon::Critical, QStringLiteral("Errore"), {}, this);
        // With no usable folder the program ends after the box.
        m_state.endProgram(EXIT_FAILURE);
        return false;
    }
    m_state.PercorsoProgramma = *folder;
    qCInfo(lcAmministrazione) << "program folder" << m_state.PercorsoProgramma;
    LabStato->setText(QStringLiteral("Percorso Programma: ") + m_state.PercorsoProgramma);
    return true;
}

void FrmAmministrazione::readReferenceVersion()
{
    // Reads Parametri/strutturabase.mdb under the program folder; when it does not open, both
    // reference values stay as they were.
    if (!ApriDatabaseBase(m_state,
                          platform::paths::resolve(m_state.PercorsoProgramma, QStringLiteral("Parametri/strutturabase.mdb"))))
        return;
    // A failed query has shown its box; the versions stay empty.
    const platform::db::RecordsetPtr versioni = referenceVersions(m_state);
    if (!versioni || versioni->isEmpty())
        return;
    versioni->moveFirst();
    m_state.VersioneRiferimento = versioni->text(QStringLiteral("Versione"));
    m_state.DataAggiornamentoRiferimento =
        platform::text::NullToStr(versioni->value(QStringLiteral("DataAggiornamento")));
}

void FrmAmministrazione::CaricaAziende()
{
    // The password box gets the focus only when the company list was filled.
    if (fillList(CmbAzienda, loginCompanies, QStringLiteral("CodiceAzienda"), QStringLiteral("CaricaAziende"),
                 kLoginCompanyKey, QStringLiteral("base")))
        txtPassword->setFocus();
}

void FrmAmministrazione::CaricaOperatori()
{
    fillList(txtUserName, loginOperators, QStringLiteral("CodiceUtente"), QStringLiteral("CaricaOperatori"), kLoginUserKey,
             QStringLiteral("Administrator"));
}

// Adds one column of the rows function's result to the combo in row order, then selects the
// remembered entry. False on a failed open or query: rows added before an error stay, and the
// selection is not set.
bool FrmAmministrazione::fillList(QComboBox* list, platform::db::RecordsetPtr (*rows)(ProgramState&),
                                  const QString& column, const QString& procedure, const QString& settingKey,
                                  const QString& defaultValue)
{
    try {
        const platform::db::RecordsetPtr found = rows(m_state);
        if (!found)
            return false; // the opener's box is the one shown
        for (found->moveFirst(); !found->eof(); found->moveNext())
            list->addItem(found->text(column));
    } catch (const platform::Error& e) {
        showSubError(procedure, e);
        return false;
    }
    // The remembered entry (without regard to case); none when it is gone.
    list->setCurrentIndex(list->findText(
        platform::settings::GetSetting(kApplication, kLoginSection, settingKey, defaultValue), Qt::MatchFixedString));
    return true;
}

void FrmAmministrazione::CmdLogin_Click()
{
    // Set before any check, so it holds the chosen name even when the login fails.
    m_state.UtenteCorrente = txtUserName->currentText();
    const QString azienda = CmbAzienda->currentText();
    try {
        // An index of -1 means no company is chosen, for example when the list is empty.
        if (CmbAzienda->currentIndex() < 0) {
            MsgBox(QStringLiteral("Attenzione!!  ") + m_state.UtenteCorrente
                       + QStringLiteral(" , devi selezionare una azienda prima di procedere."),
                   Button::Ok, Icon::Information, QStringLiteral("Dati Mancanti"), {}, this);
            CmbAzienda->setFocus();
            return;
        }
        // A company that does not open gets a box, and the window stays for another try.
        if (!ApriDitta(m_state, azienda)) {
            MsgBox(QStringLiteral("Attenzione non è possibile collegarsi all'azienda specificata, selezionare un altra "
                                  "azienda nell'elenco o verificare di avere i diritti di accesso alla rete."),
                   Button::Ok, Icon::Exclamation, QStringLiteral("Attenzione"), {}, this);
            return;
        }

        const platform::db::RecordsetPtr operatore = companyOperator(m_state, m_state.UtenteCorrente);
        // A failed query has shown its box; an operator the company does not know
        // gets nothing at all.
        if (!operatore
            || !platform::db::moveToOnlyMatch(*operatore, QStringLiteral("CodiceUtente"), m_state.UtenteCorrente))
            return;

        const QString password = txtPassword->text();
        const bool amministratore = platform::text::readYesNo(operatore->value(QStringLiteral("Amministratore")));
        const platform::security::PasswordCheck check =
            platform::security::verifyPassword(password, operatore->text(QStringLiteral("Password")));
        // Both checks lead to the same box, so the message does not tell a wrong password apart
        // from a missing administrator right.
        if (!amministratore || !check.accepted) {
            MsgBox(QStringLiteral("Attenzione la password non è corretta o i diritti insufficenti per eseguire il "
                                  "programma, modificare la password o l'utente di accesso"),
                   Button::Ok, Icon::Exclamation, QStringLiteral("Attenzione"), {}, this);
            txtPassword->setFocus();
            return;
        }
        // needsRehash reports that the stored password matched as plain text.
        accept(operatore, password, check.needsRehash);
    } catch (const platform::Error& e) {
        showSubError(QStringLiteral("CmdLogin"), e);
    }
}

void FrmAmministrazione::accept(const platform::db::RecordsetPtr& operatore, const QString& password, bool rehash)
{
    if (rehash) {
        // A password still stored in plain text is stored hashed from now on; when
        // that fails the login still stands, and the next one tries again.
        try {
            // The new hash replaces the stored text in the operator's row.
            operatore->setValue(QStringLiteral("Password"), platform::security::hashPassword(password));
            operatore->update();
        } catch (const platform::Error& e) {
            showSubError(QStringLiteral("CmdLogin"), e);
        }
    }
    // Read back by fillList at the next start, as the combos' default selection.
    platform::settings::SaveSetting(kApplication, kLoginSection, kLoginUserKey, txtUserName->currentText());
    platform::settings::SaveSetting(kApplication, kLoginSection, kLoginCompanyKey, CmbAzienda->currentText());
    qCInfo(lcAmministrazione) << "login accepted:" << m_state.UtenteCorrente;

    // Made without a parent; the console deletes itself when closed.
    auto* console = new FrmAmministra(m_state);
    console->show();
    // This window is deleted on close, so nothing runs after this call.
    close();
}

void FrmAmministrazione::CmdChiudi_Click()
{
    // Closing from this button ends the program with success.
    m_state.endProgram(EXIT_SUCCESS);
}

void FrmAmministrazione::showSubError(const QString& procedure, const platform::Error& error)
{
    // The same box shape as the console's command errors: the failing procedure's name, then the
    // error.
    platform::ui::showError(error,
                            {.text = QStringLiteral("Si è verificato un errore nella Sub: ") + procedure + CR,
                             .title = QStringLiteral("Errore"),
                             .icon = Icon::Exclamation},
                            this);
}

} // namespace amministrazione
