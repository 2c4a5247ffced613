/*
 * Builds the proxy window's widgets, fills them from the stored settings and writes them back on
 * save. Loading reads each stored value on its own into the shared run values in ProgramState, so
 * a value that cannot be read keeps its run value while the others still load, and the boxes then
 * show those run values. The proxy check box enables or disables the server and port fields.
 * Saving checks the port only when the proxy is ticked, writes all four settings, reads them back
 * into the run values and closes.
 */
#include "updater/app/FrmProxy.h"

#include "platform/errors/Error.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WindowPlacement.h"
#include "updater/app/ModTidewell.h"
#include "updater/app/ProgramState.h"
#include "updater/app/ProxySettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tidewell {

namespace {

using platform::ui::named;

// A value that cannot be read leaves its run value as it was.
template <typename Read, typename Value>
void readInto(Value& runValue, Read read)
{
    // Only platform::Error is caught: it is logged at info level and swallowed, so a caller
    // reading several values goes on to the next one. Other exception types still propagate.
    try {
        runValue = read();
    } catch (const platform::Error& e) {
        qCInfo(lcTidewell).noquote() << "proxy setting:" << e.numberAndDescription();
    }
}

} // namespace

FrmProxy::FrmProxy(ProgramState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("FrmProxy"));
    setWindowTitle(QStringLiteral("Configurazione Proxy"));

    Label10 = named(new QLabel(QStringLiteral("Parametri Configurazione Accesso a Internet"), this), "Label10");
    QFont bold = Label10->font();
    bold.setBold(true);
    Label10->setFont(bold);

    Frame1 = named(new QGroupBox(this), "Frame1");
    ChkProxy = named(new QCheckBox(QStringLiteral("Utilizza un server Proxy"), Frame1), "ChkProxy");
    Lblp1 = named(new QLabel(QStringLiteral("Server Proxy: "), Frame1), "Lblp1");
    txtProxyServer = named(new QLineEdit(Frame1), "txtProxyServer");
    Lblp2 = named(new QLabel(QStringLiteral("Port:"), Frame1), "Lblp2");
    txtProxyPort = named(new QLineEdit(Frame1), "txtProxyPort");
    Lblp1->setBuddy(txtProxyServer);
    Lblp2->setBuddy(txtProxyPort);
    txtProxyServer->setMinimumWidth(220);
    auto* frameGrid = new QGridLayout(Frame1);
    frameGrid->addWidget(ChkProxy, 0, 0, 1, 2);
    frameGrid->addWidget(Lblp1, 1, 0);
    frameGrid->addWidget(txtProxyServer, 1, 1);
    frameGrid->addWidget(Lblp2, 2, 0);
    frameGrid->addWidget(txtProxyPort, 2, 1);

    ChkAttesa = named(new QCheckBox(QStringLiteral("Attesa per latenza"), this), "ChkAttesa");
    CmdSalva = named(new QPushButton(QStringLiteral("Salva"), this), "CmdSalva");
    CmdAnnulla = named(new QPushButton(QStringLiteral("&Annulla"), this), "CmdAnnulla");
    // With neither button auto default, Enter in a line edit presses neither Save nor Cancel.
    CmdSalva->setAutoDefault(false);
    CmdAnnulla->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdSalva);
    buttons->addWidget(CmdAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label10);
    layout->addWidget(Frame1);
    layout->addWidget(ChkAttesa);
    layout->addLayout(buttons);

    // toggled fires on each change of the check state, including the setChecked in Form_Load, so
    // the fields follow the loaded value.
    connect(ChkProxy, &QCheckBox::toggled, this, &FrmProxy::ChkProxy_Click);
    connect(CmdSalva, &QPushButton::clicked, this, &FrmProxy::CmdSalva_Click);
    connect(CmdAnnulla, &QPushButton::clicked, this, &FrmProxy::CmdAnnulla_Click);

    // Runs before Form_Load so the fields start disabled beside the unticked box; a stored true
    // then enables them through the toggled signal.
    ChkProxy_Click();
    Form_Load();
    platform::ui::centreOnScreen(this);
}

void FrmProxy::Form_Load()
{
    ProxyValues& run = m_state.proxy;
    // Each value goes into the run values before it is shown, so the window always shows what the
    // run will use, even when the stored text cannot be read.
    readInto(run.useProxy, proxysettings::readUseProxy);
    ChkProxy->setChecked(run.useProxy);
    readInto(run.address, proxysettings::readAddress);
    readInto(run.port, proxysettings::readPort);
    txtProxyServer->setText(run.address);
    txtProxyPort->setText(QString::number(run.port));
    readInto(run.wait, proxysettings::readWait);
    ChkAttesa->setChecked(run.wait);
}

void FrmProxy::ChkProxy_Click()
{
    const bool enabled = ChkProxy->isChecked();
    for (QWidget* field : {static_cast<QWidget*>(Lblp1), static_cast<QWidget*>(Lblp2),
                           static_cast<QWidget*>(txtProxyServer), static_cast<QWidget*>(txtProxyPort)})
        field->setEnabled(enabled);
}

void FrmProxy::CmdSalva_Click()
{
    // The port matters only to a proxy in use; unticked, the texts are kept as typed.
    if (ChkProxy->isChecked() && !proxysettings::isValidPort(txtProxyPort->text())) {
        platform::ui::MsgBox(QStringLiteral("Attenzione!! la porta del server proxy deve essere un numero intero "
                                            "da 0 a 65535."),
                             platform::ui::Button::Ok, platform::ui::Icon::Exclamation,
                             QStringLiteral("Configurazione Proxy"), {}, this);
        txtProxyPort->setFocus();
        return;
    }
    // On failure why holds the reason for the first write that failed, the run values stay as they
    // were and the window stays open.
    QString why;
    if (!proxysettings::save(ChkProxy->isChecked(), txtProxyServer->text(), txtProxyPort->text(),
                             ChkAttesa->isChecked(), &why)) {
        platform::ui::MsgBox(QStringLiteral("Impossibile salvare le impostazioni del proxy: %1").arg(why),
                             platform::ui::Button::Ok, platform::ui::Icon::Critical,
                             QStringLiteral("Configurazione Proxy"), {}, this);
        return;
    }
    // Each value on its own: a port kept as typed beside an unticked box must not
    // leave the wait of the run as it was.
    ProxyValues& run = m_state.proxy;
    // Example: with the box unticked and the port typed as abc, abc is stored. readPort then
    // throws error 13, so run.port keeps its old value while useProxy, address and wait take the
    // new ones.
    readInto(run.useProxy, proxysettings::readUseProxy);
    readInto(run.address, proxysettings::readAddress);
    readInto(run.port, proxysettings::readPort);
    readInto(run.wait, proxysettings::readWait);
    close();
}

void FrmProxy::CmdAnnulla_Click()
{
    // Closes without saving; the run values keep what Form_Load read.
    close();
}

} // namespace tidewell
