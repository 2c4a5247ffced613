/*
 * Builds and drives the company creator's wizard. Page 0, with the company name, engine combo and
 * operator data, is always on the left, and a stacked area on the right shows the chosen engine's
 * page. CmdAvanti's caption carries the state: with the Avanti text a click moves from page 0 to
 * the engine's page, and with the Genera text it runs Genera. Genera assembles a CreatorTarget and
 * refuses bad server values or a registered name while keeping the window open. It then runs the
 * connection test, hands the work to CompanyCreation and ends the program, also after a failed
 * test or invalid data.
 */
#include "tools/companycreator/FrmFondaria.h"

#include "tools/companycreator/CompanyCreation.h"
#include "tools/companycreator/CompanyName.h"
#include "tools/companycreator/CreatorTables.h"
#include "tools/companycreator/Registration.h"

#include "platform/ui/PasswordBox.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/systemdb/UpdateRunLock.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace fondaria {

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::MsgBox;

const QString kAvanti = QStringLiteral("&Avanti");
const QString kGenera = QStringLiteral("&Genera");
const QString kTitle = QStringLiteral("Fondaria");

// Warnings and above are enabled by default in this category; the failure to read the update
// notice is logged here.
Q_LOGGING_CATEGORY(lcFondaria, "brixola.fondaria", QtWarningMsg)

QLineEdit* textBox(const char* name, const QString& text, bool password = false)
{
    // The box is made without a parent; the layout it is added to reparents it.
    auto* box = new QLineEdit(text);
    box->setObjectName(QLatin1String(name));
    if (password) {
        platform::ui::makePasswordBox(box);
    }
    return box;
}

QGroupBox* group(const QString& caption, const QList<QPair<QString, QWidget*>>& rows)
{
    auto* box = new QGroupBox(caption);
    auto* form = new QFormLayout(box);
    for (const auto& [label, widget] : rows)
        form->addRow(label, widget);
    return box;
}

QGroupBox* enginePage(int index, const QString& caption, const QList<QGroupBox*>& groups)
{
    auto* frame = new QGroupBox(caption);
    // The names Frame1_1 to Frame1_3 follow the index given, which is also the page's position in
    // Frame1 and in the stack.
    frame->setObjectName(QStringLiteral("Frame1_%1").arg(index));
    auto* layout = new QVBoxLayout(frame);
    for (QGroupBox* g : groups)
        layout->addWidget(g);
    layout->addStretch();
    return frame;
}

} // namespace

FrmFondaria::FrmFondaria(const QString& programFolder, const CreatorDefaults& defaults,
                         const ConnectionOpener& opener, QWidget* parent)
    : QWidget(parent)
    , m_folder(programFolder)
    , m_opener(opener)
{
    setObjectName(QStringLiteral("FrmFondaria"));
    setWindowTitle(QStringLiteral("..::  Creazione Azienda ::.."));

    TxtNomeDitta = textBox("TxtNomeDitta", {});
    CmbTipoDB = new QComboBox;
    CmbTipoDB->setObjectName(QStringLiteral("CmbTipoDB"));
    // Editable so text can be typed, but NoInsert keeps typed text out of the list, and
    // CmbTipoDB_Change then clears any typing.
    CmbTipoDB->setEditable(true);
    CmbTipoDB->setInsertPolicy(QComboBox::NoInsert);
    TxtUtente = textBox("TxtUtente", defaults.operatorCode);
    TxtPwd = textBox("TxtPwd", defaults.operatorPassword, true);
    TxtPwdCnf = textBox("TxtPwdCnf", defaults.operatorPassword, true);
    TxtUtAcc = textBox("TxtUtAcc", {});
    TxtPwdAcc = textBox("TxtPwdAcc", {}, true);
    TxtHostMSSql = textBox("TxtHostMSSql", {});
    // The SQL Server port starts at 1433, which registrationFor leaves out of the registered text;
    // the MySQL port starts empty.
    TxtPortMSSql = textBox("TxtPortMSSql", QStringLiteral("1433"));
    TxtUtMSSql = textBox("TxtUtMSSql", defaults.sqlServerUser);
    TxtPwdMSSql = textBox("TxtPwdMSSql", defaults.sqlServerPassword, true);
    TxtHostMysql = textBox("TxtHostMysql", {});
    TxtPortMysql = textBox("TxtPortMysql", {});
    TxtUtMysql = textBox("TxtUtMysql", {});
    TxtPwdMysql = textBox("TxtPwdMysql", {}, true);

    // Page 0: always shown.
    auto* frame0 = new QGroupBox;
    frame0->setObjectName(QStringLiteral("Frame1_0"));
    auto* title = new QLabel(QStringLiteral("Creazione nuova Ditta"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);
    auto* general = new QFormLayout;
    general->addRow(QStringLiteral("Nome Ditta"), TxtNomeDitta);
    general->addRow(QStringLiteral("Tipo di supporto"), CmbTipoDB);
    auto* page0 = new QVBoxLayout(frame0);
    page0->addWidget(title);
    page0->addLayout(general);
    page0->addWidget(group(QStringLiteral("Dati Utente Brixola"),
                           {{QStringLiteral("Utente"), TxtUtente},
                            {QStringLiteral("Password"), TxtPwd},
                            {QStringLiteral("Conferma Password"), TxtPwdCnf}}));
    page0->addStretch();

    // Pages 1 to 3 overlay one another beside page 0.
    const QString connectionData = QStringLiteral("Dati connessione banca dati");
    // Frame1 index i is the page for m_page i: 0 general, 1 Access, 2 SQL Server, 3 MySQL.
    Frame1 = {frame0,
              enginePage(1, QStringLiteral("Tipo Supporto MS Access"),
                         {group({}, {{QStringLiteral("Utente"), TxtUtAcc}, {QStringLiteral("Password"), TxtPwdAcc}})}),
              enginePage(2, QStringLiteral("Tipo Supporto MS SQL Server"),
                         {group(connectionData, {{QStringLiteral("Host"), TxtHostMSSql},
                                                 {QStringLiteral("Porta"), TxtPortMSSql}}),
                          group(QStringLiteral("Dati utente amministrazione banca dati"),
                                {{QStringLiteral("Utente"), TxtUtMSSql}, {QStringLiteral("Password"), TxtPwdMSSql}})}),
              enginePage(3, QStringLiteral("Tipo Supporto MySQL"),
                         {group(connectionData, {{QStringLiteral("Host"), TxtHostMysql},
                                                 {QStringLiteral("Porta"), TxtPortMysql}}),
                          group(QStringLiteral("Dati utente amministrazione sorgente dati"),
                                {{QStringLiteral("Utente"), TxtUtMysql}, {QStringLiteral("Password"), TxtPwdMysql}})})};
    m_enginePages = new QStackedWidget;
    // The empty placeholder keeps stack indexes equal to m_page, so setCurrentIndex(m_page) needs
    // no offset and page 0 shows a blank right side.
    m_enginePages->addWidget(new QWidget); // page 0 has no engine page
    for (int i = 1; i <= 3; ++i)
        m_enginePages->addWidget(Frame1.at(i));
    auto* sourceTitle = new QLabel(QStringLiteral("Sorgente Dati"));
    sourceTitle->setFont(bold);
    auto* source = new QVBoxLayout;
    source->addWidget(sourceTitle);
    source->addWidget(m_enginePages, 1);

    CmdIndietro = new QPushButton(QStringLiteral("&Indietro"));
    CmdIndietro->setObjectName(QStringLiteral("CmdIndietro"));
    CmdAvanti = new QPushButton(kAvanti);
    CmdAvanti->setObjectName(QStringLiteral("CmdAvanti"));
    CmdAnnulla = new QPushButton(QStringLiteral("A&nnulla"));
    CmdAnnulla->setObjectName(QStringLiteral("CmdAnnulla"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdIndietro);
    buttons->addWidget(CmdAvanti);
    buttons->addWidget(CmdAnnulla);

    auto* pages = new QHBoxLayout;
    pages->addWidget(frame0, 1);
    pages->addLayout(source, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pages);
    layout->addLayout(buttons);

    connect(CmdAvanti, &QPushButton::clicked, this, &FrmFondaria::CmdAvanti_Click);
    connect(CmdIndietro, &QPushButton::clicked, this, &FrmFondaria::CmdIndietro_Click);
    connect(CmdAnnulla, &QPushButton::clicked, this, &FrmFondaria::CmdAnnulla_Click);
    connect(CmbTipoDB, &QComboBox::activated, this, &FrmFondaria::CmbTipoDB_Click);
    connect(CmbTipoDB->lineEdit(), &QLineEdit::textEdited, this, &FrmFondaria::CmbTipoDB_Change);

    // Form_Load runs last, because MostraPasso needs the buttons and the stack to exist already.
    Form_Load();
}

void FrmFondaria::Form_Load()
{
    // The right side is at least as wide as page 0 wants, so the two halves start equal before
    // adjustSize.
    m_enginePages->setMinimumWidth(Frame1.at(0)->sizeHint().width());
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window in the primary screen's available area; for example, a 1920 by 1040
        // area and an 800 by 600 window give position 560, 220.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    m_page = 0;
    MostraPasso();
    // addItems makes the first entry current; setting -1 leaves the combo empty, so the user must
    // pick an engine.
    CmbTipoDB->addItems({QStringLiteral("Ms Access"), QStringLiteral("Ms SQL Server"), QStringLiteral("MySQL")});
    CmbTipoDB->setCurrentIndex(-1);
}

void FrmFondaria::reportInterruptedUpdate()
{
    try {
        // An empty notice means there is nothing to report; a failure to read it is only logged,
        // so the wizard opens anyway.
        const QString notice = platform::systemdb::interruptedUpdateNotice(m_folder);
        if (!notice.isEmpty())
            MsgBox(notice, Button::Ok, Icon::Exclamation, kTitle, {}, this);
    } catch (const platform::Error& e) {
        qCWarning(lcFondaria).noquote() << "update run:" << e.numberAndDescription();
    }
}

void FrmFondaria::MostraPasso()
{
    // Page 0 shows Avanti and any engine page shows Genera; choosing Access also sets Genera on
    // page 0, through CmbTipoDB_Click.
    CmdAvanti->setText(m_page == 0 ? kAvanti : kGenera);
    CmdAvanti->setEnabled(true);
    CmdIndietro->setEnabled(m_page != 0);
    m_enginePages->setCurrentIndex(m_page);
}

void FrmFondaria::CmbTipoDB_Change()
{
    // Only a choice from the list counts.
    CmbTipoDB->setCurrentIndex(-1);
    CmbTipoDB->clearEditText();
    // This also happens on an engine page: the next click then only runs MostraPasso, which puts
    // Genera back, and creates nothing.
    CmdAvanti->setText(kAvanti);
}

void FrmFondaria::CmbTipoDB_Click()
{
    if (m_page == 0)
        CmdAvanti->setText(kindFromText(CmbTipoDB->currentText()) == DatabaseKind::Access ? kGenera : kAvanti);
}

void FrmFondaria::CmdIndietro_Click()
{
    m_page = 0;
    MostraPasso();
}

void FrmFondaria::CmdAnnulla_Click() { close(); }

void FrmFondaria::CmdAvanti_Click()
{
    // The caption is checked before the page, so Genera runs from page 0 too when Access is
    // chosen.
    if (CmdAvanti->text() == kGenera) {
        Genera();
        return;
    }
    if (m_page == 0) {
        switch (kindFromText(CmbTipoDB->currentText())) {
        case DatabaseKind::Access: m_page = 1; break;
        case DatabaseKind::SqlServer: m_page = 2; break;
        case DatabaseKind::MySql: m_page = 3; break;
        // With no engine chosen the page stays 0 and MostraPasso only refreshes it.
        case DatabaseKind::None: break;
        }
    }
    MostraPasso();
}

ServerData FrmFondaria::serverData(DatabaseKind kind) const
{
    switch (kind) {
    case DatabaseKind::SqlServer:
        return {TxtHostMSSql->text(), TxtPortMSSql->text(), TxtUtMSSql->text(), TxtPwdMSSql->text()};
    case DatabaseKind::MySql:
        return {TxtHostMysql->text(), TxtPortMysql->text(), TxtUtMysql->text(), TxtPwdMysql->text()};
    case DatabaseKind::Access:
    // Access and no engine give empty server data, which refusedServerValue accepts.
    case DatabaseKind::None:
        break;
    }
    return {};
}

bool FrmFondaria::refused(const CreatorTarget& target)
{
    const QString why = refusedServerValue(target.server);
    if (!why.isEmpty()) {
        MsgBox(why, Button::Ok, Icon::Exclamation, kTitle, {}, this);
        return true;
    }
    // An invalid name is not refused here; Genera marks the data invalid and ends the program
    // after the connection test.
    if (!isValidCompanyName(target.name))
        return false;
    bool registered = false;
    try {
        platform::db::ConnectionInfo suite;
        suite.engine = platform::db::Engine::Access;
        suite.file = platform::paths::resolve(m_folder, QStringLiteral("Parametri/Brixola.mdb"));
        // The match follows the suite database's comparison: in the tests the name demo finds the
        // DEMO row.
        registered = tables::isCompanyRegistered(*platform::db::Connection::open(suite), target.name);
    } catch (const platform::Error&) {
        // An unreadable suite database fails the creation with its own message.
    }
    if (registered)
        MsgBox(QStringLiteral("Esiste già un'azienda con il codice \"%1\": scegliere un altro nome.").arg(target.name),
               Button::Ok, Icon::Exclamation, kTitle, {}, this);
    return registered;
}

void FrmFondaria::Genera()
{
    CreatorTarget target;
    target.kind = kindFromText(CmbTipoDB->currentText());
    target.folder = m_folder;
    // The typed name is made safe before anything else uses it; in the tests Nuova Ditta! becomes
    // Nuova_Ditta_.
    target.name = safeCompanyName(TxtNomeDitta->text());
    target.server = serverData(target.kind);
    if (refused(target))
        return;

    // An empty operator code or password, or a name still invalid after being made safe, makes the
    // data invalid without showing a box.
    bool valid = !TxtUtente->text().isEmpty() && !TxtPwd->text().isEmpty() && isValidCompanyName(target.name);
    if (TxtPwd->text() != TxtPwdCnf->text()) {
        MsgBox(QStringLiteral("Verifica la coerrenza delle password inserite"), Button::Ok, Icon::Exclamation,
               QStringLiteral("Brixola"), {}, this);
        // A mismatch shows its box but still goes through the connection test below; the program
        // ends only afterwards.
        valid = false;
    }

    // The callback asks only when the database already opens; when the box is answered with its
    // default, No, the test declines.
    const ConnectionTestResult test = VerificaConnessione(target, m_opener, [this] {
        return MsgBox(QStringLiteral("Il database é già esistente. Continuare?"), Button::Yes | Button::No,
                      Icon::None, kTitle, Button::No, this)
            == Button::Yes;
    });
    // Declining keeps the wizard open on the page it was on and writes nothing.
    if (test.declined)
        return;
    // The driver that opened is kept, so the creation uses the same one, primary or alternative.
    m_choice = test.choice;
    if (!test.connected || !valid) {
        // Only valid data that failed to connect gets the connection box; invalid data ends the
        // program without another box.
        if (valid)
            MsgBox(QStringLiteral("Impossibile connettersi alla sorgente dati verificare i dati per la connessione"),
                   Button::Ok, Icon::None, kTitle, {}, this);
        endProgram();
        return;
    }

    MsgBox(QStringLiteral("La procedura potrebbe richiedere diversi minuti. ") + u'\r'
               + QStringLiteral("Premere Ok per proseguire."),
           Button::Ok, Icon::Exclamation, kTitle, {}, this);
    // The wait cursor is restored on both paths, and before the error box, so that box shows the
    // normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Any platform::Error from the creation is shown with its number and description; what was
        // written before it stays written.
        CompanyCreation(target, m_choice, TxtUtente->text(), TxtPwd->text(), m_opener).run();
    } catch (const platform::Error& e) {
        QApplication::restoreOverrideCursor();
        MsgBox(e.numberAndDescription(), Button::Ok, Icon::Critical, kTitle, {}, this);
        endProgram();
        return;
    }
    QApplication::restoreOverrideCursor();
    endProgram();
}

void FrmFondaria::endProgram()
{
    // m_ended is set before close, so programEnded already answers true while the window closes.
    m_ended = true;
    close();
}

} // namespace fondaria
