/*
 * Login dialog that fills the operator and company lists from the database and preselects the
 * choices saved at the last login. CmdLogin_Click runs from the button or on releasing Enter in
 * the password box. It first opens the chosen company through ApriDitta, which replaces the ditta
 * connection in m_state, then reads the operator from that company. It passes only an operator
 * flagged Amministratore whose password verifies. On success it stores a rehashed password when
 * asked to, saves both choices, sets loginAccepted and accepts.
 */
#include "updater/app/FrmLogin.h"

#include "platform/ui/PasswordBox.h"
#include "platform/db/CompanyConnectionString.h"
#include "platform/db/ExactMatch.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "platform/security/PasswordHash.h"
#include "platform/settings/LoginKeys.h"
#include "platform/settings/Settings.h"
#include "platform/ui/EnterRelease.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WindowPlacement.h"
#include "updater/app/ModTidewell.h"
#include "updater/app/ProgramState.h"
#include "updater/app/UpdaterTables.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace tidewell {

namespace {

using platform::ui::named;

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::MsgBox;

const QString CR = QStringLiteral("\r");
// Application name under which the last operator and company are saved and read back.
const QString kApplication = QStringLiteral("Varello");
using platform::settings::kLoginCompanyKey;
using platform::settings::kLoginSection;
using platform::settings::kLoginUserKey;

// What the runtime says when a recordset that was never opened is used.
const platform::Error kNoRecordset(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));

} // namespace

FrmLogin::FrmLogin(ProgramState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("..::  Accesso al sistema ::.."));

    txtUserName = named(new QComboBox(this), "txtUserName");
    txtPassword = named(new QLineEdit(this), "txtPassword");
    platform::ui::makePasswordBox(txtPassword);
    // The login runs when Enter is released inside the password box.
    platform::ui::onEnterReleased(txtPassword, [this] { CmdLogin_Click(); });
    CmbAzienda = named(new QComboBox(this), "CmbAzienda");
    txtUserName->setMinimumWidth(200);

    CmdLogin = named(new QPushButton(QStringLiteral("Login"), this), "CmdLogin");
    // Enter acts only in the password box, on its release, as the original window did.
    CmdLogin->setAutoDefault(false);
    connect(CmdLogin, &QPushButton::clicked, this, &FrmLogin::CmdLogin_Click);

    Image1 = named(new QLabel(this), "Image1");
    // A 48 by 48 standard computer icon, taken from the current style.
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));

    auto* lblOperatore = named(new QLabel(QStringLiteral("&Nome Operatore :"), this), "lblLabels_0");
    auto* lblPassword = named(new QLabel(QStringLiteral("&Password :"), this), "lblLabels_1");
    auto* lblAzienda = named(new QLabel(QStringLiteral("&Azienda:"), this), "lblLabels_2");
    lblOperatore->setBuddy(txtUserName);
    lblPassword->setBuddy(txtPassword);
    lblAzienda->setBuddy(CmbAzienda);
    // lblLabels keeps the three labels in grid row order.
    lblLabels = {lblOperatore, lblPassword, lblAzienda};

    auto* grid = new QGridLayout;
    grid->addWidget(lblOperatore, 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    grid->addWidget(lblAzienda, 2, 0);
    grid->addWidget(CmbAzienda, 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdLogin);

    auto* fields = new QVBoxLayout;
    fields->addLayout(grid);
    fields->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Image1, 0, Qt::AlignTop);
    layout->addLayout(fields);

    // Form_Load comes last because it fills the combo boxes built above.
    Form_Load();
}

void FrmLogin::Form_Load()
{
    platform::ui::centreOnScreen(this);
    // Operators load before companies; focus moves to the password box only when the companies
    // load.
    CaricaOperatori();
    CaricaAziende();
}

void FrmLogin::CaricaOperatori()
{
    // When no operator is saved, "Administrator" is looked up instead.
    fillList(txtUserName, loginOperators, QStringLiteral("CodiceUtente"), QStringLiteral("CaricaOperatori"), kLoginUserKey,
             QStringLiteral("Administrator"));
}

void FrmLogin::CaricaAziende()
{
    if (fillList(CmbAzienda, loginCompanies, QStringLiteral("CodiceAzienda"), QStringLiteral("CaricaAziende"),
                 kLoginCompanyKey, QStringLiteral("base")))
        txtPassword->setFocus();
}

// Fills list from the rows that rows returns, then selects the saved entry for settingKey.
// findText with MatchFixedString ignores case, so a saved "BASE" selects "base"; a value that is
// no longer listed leaves index -1. Items are appended without clearing the list first.
bool FrmLogin::fillList(QComboBox* list, platform::db::RecordsetPtr (*rows)(ProgramState&), const QString& column,
                        const QString& procedure, const QString& settingKey, const QString& defaultValue)
{
    try {
        const platform::db::RecordsetPtr found = rows(m_state);
        // A null recordset becomes error 91, so the catch below shows the same box as a database
        // error.
        if (!found)
            throw kNoRecordset;
        for (found->moveFirst(); !found->eof(); found->moveNext())
            list->addItem(found->text(column));
    } catch (const platform::Error& e) {
        // After an error nothing is selected; returning false tells CaricaAziende not to move
        // focus.
        list->setCurrentIndex(-1);
        MsgBox(QStringLiteral("Si è verificato un errore nella Sub: ") + procedure + CR + e.numberAndDescription(),
               Button::Ok, Icon::Exclamation, QStringLiteral("Errore"), {}, this);
        return false;
    }
    // Selects the remembered entry (without regard to case); none when it is gone.
    list->setCurrentIndex(list->findText(
        platform::settings::GetSetting(kApplication, kLoginSection, settingKey, defaultValue), Qt::MatchFixedString));
    return true;
}

void FrmLogin::CmdLogin_Click()
{
    // Shared by the outer catch and the rehash failure, so both show the same box.
    const auto errore = [this](const platform::Error& e) {
        MsgBox(QStringLiteral("Si è verificato un errore nella Sub: CmdLogin") + CR + e.numberAndDescription(),
               Button::Ok, Icon::Exclamation, QStringLiteral("Errore"), {}, this);
    };
    const QString operatore = txtUserName->currentText();
    const QString azienda = CmbAzienda->currentText();
    try {
        // Index -1 means no company is selected, for example after CaricaAziende failed or the
        // saved company was missing.
        if (CmbAzienda->currentIndex() < 0) {
            MsgBox(QStringLiteral("Attenzione!!  ") + operatore
                       + QStringLiteral(" , devi selezionare una azienda prima di procedere."),
                   Button::Ok, Icon::Information, QStringLiteral("Dati Mancanti"), {}, this);
            CmbAzienda->setFocus();
            return;
        }
        // ApriDitta shows its own box for errors; this box follows whenever it returns false,
        // including for a company code with no row.
        if (!ApriDitta(azienda)) {
            MsgBox(QStringLiteral("Attenzione non è possibile collegarsi all'azienda specificata, selezionare un altra "
                                  "azienda nell'elenco o verificare di avere i diritti di accesso alla rete."),
                   Button::Ok, Icon::Exclamation, QStringLiteral("Attenzione"), {}, this);
            return;
        }

        // The operator is read from the company just opened, so ApriDitta must succeed first.
        const platform::db::RecordsetPtr riga = companyOperator(m_state, operatore);
        // an operator the company does not know (or only under another code
        // the engine's comparison takes for it): nothing to say
        if (!platform::db::moveToOnlyMatch(*riga, QStringLiteral("CodiceUtente"), operatore))
            return;

        const QString digitata = txtPassword->text();
        const bool amministratore = riga->value(QStringLiteral("Amministratore")).toBool(); // Null is no
        const platform::security::PasswordCheck verifica =
            platform::security::verifyPassword(digitata, riga->text(QStringLiteral("Password")));
        // Both conditions must hold: a correct password of an operator who is not an administrator
        // gets the same box as a wrong password.
        if (!amministratore || !verifica.accepted) {
            MsgBox(QStringLiteral("Attenzione!! la password non è corretta oppure i diritti sono insufficenti per "
                                  "eseguire il programma.")
                       + CR + QStringLiteral("modificare la password o cambiare l'utente di accesso"),
                   Button::Ok, Icon::Exclamation, QStringLiteral("Attenzione"), {}, this);
            txtPassword->setFocus();
            return;
        }
        if (verifica.needsRehash) {
            // A password still stored in plain text is stored hashed from now on;
            // when that fails the login still stands, and the next one tries again.
            try {
                // Replaces the stored value with the hash of the password just typed, in the row
                // read above.
                riga->setValue(QStringLiteral("Password"), platform::security::hashPassword(digitata));
                riga->update();
            } catch (const platform::Error& e) {
                errore(e);
            }
        }

        // Choices are saved only after a successful check, so a failed attempt keeps the earlier
        // ones.
        platform::settings::SaveSetting(kApplication, kLoginSection, kLoginUserKey, operatore);
        platform::settings::SaveSetting(kApplication, kLoginSection, kLoginCompanyKey, azienda);
        m_state.loginAccepted = true;
        accept();
    } catch (const platform::Error& e) {
        errore(e);
    }
}

bool FrmLogin::ApriDitta(const QString& codiceAzienda)
{
    try {
        // A null recordset becomes error 91 and is handled by the catch below.
        const platform::db::RecordsetPtr azienda = companyRow(m_state, codiceAzienda);
        if (!azienda)
            throw kNoRecordset;
        // No row for the code: returns false without a box; the caller shows its own.
        if (azienda->isEmpty())
            return false;
        // An earlier connection is closed only when its text is longer than 5 characters and a
        // connection exists.
        if (m_state.dittaConnectionText.size() > 5 && m_state.ditta) {
            m_state.ditta->close();
            m_state.ditta.reset();
        }
        // The connection string is built from the company row and m_state.percorso, then kept in
        // m_state next to the open connection.
        m_state.dittaConnectionText = platform::db::companyConnectionString(*azienda, m_state.percorso);
        m_state.ditta = platform::db::Connection::open(m_state.dittaConnectionText);
        return true;
    } catch (const platform::Error& e) {
        // The database layer keeps passwords out of its error texts.
        MsgBox(e.numberAndDescription() + CR + CR + QStringLiteral("Errore nella funzione ApriDitta Parametro:>")
                   + codiceAzienda,
               Button::Ok, Icon::Critical, QStringLiteral("Errore"), {}, this);
        // After any failure the text and the connection are cleared, so m_state is left with no
        // company connection.
        m_state.dittaConnectionText.clear();
        if (m_state.ditta)
            m_state.ditta->close();
        m_state.ditta.reset();
        return false;
    }
}

} // namespace tidewell
