#pragma once
// The proxy settings window: shows and saves the stored proxy, and brings it into
// use for the rest of the run as soon as it opens.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tidewell {

struct ProgramState;

class FrmProxy : public QDialog {
    Q_OBJECT

public:
    explicit FrmProxy(ProgramState& state, QWidget* parent = nullptr);

    void ChkProxy_Click();
    // Saves and closes; a port that is not a whole number from 0 to 65535 is
    // refused with a message and nothing is saved.
    void CmdSalva_Click();
    void CmdAnnulla_Click();

private:
    void Form_Load();

    ProgramState& m_state;
    QLabel* Label10;
    QGroupBox* Frame1;
    QCheckBox* ChkProxy;
    QLabel* Lblp1;
    QLineEdit* txtProxyServer;
    QLabel* Lblp2;
    QLineEdit* txtProxyPort;
    QCheckBox* ChkAttesa;
    QPushButton* CmdSalva;
    QPushButton* CmdAnnulla;
};

} // namespace tidewell
