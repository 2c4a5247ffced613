#pragma once
// The winnings mail list: the winnings of 1000 or more not yet mailed (all of
// them with ChkGiaInviati), the recipients, and the send: each ticked winning's
// documents are gathered into the mail folder and mailed through the sending
// window; a winning is marked sent only once its mail went.
#include <QString>
#include <QWidget>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace frame {
struct LibraryValues;
}
namespace platform::host {
class Applicazione;
}

namespace toremail {

class FrmVincite : public QWidget {
    Q_OBJECT

public:
    // The list's columns.
    enum Column { Date, Ticket, Beneficiary, Winning, Levy, Net, PaymentType, Id, Mailed, Synchronised };

    FrmVincite(platform::host::Applicazione& host, const frame::LibraryValues& values, QWidget* parent = nullptr);

    void CaricaLista();
    void CmdInvia_Click();
    void ChkGiaInviati_Click();
    void Timer1_Timer();
    // Keys "Nuovo", "Aggiorna", "Chiudi" (ignoring case); others do nothing.
    void Toolbar1_ButtonClick(const QString& key);

    QToolBar* Toolbar1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* AA0 = nullptr;
    QLabel* AA1 = nullptr;
    QLineEdit* txtA = nullptr;
    QLineEdit* txtCC = nullptr;
    QCheckBox* ChkGiaInviati = nullptr;
    QPushButton* CmdInvia = nullptr;
    QTreeWidget* ListaTiket = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;

private:
    void buildControls();
    void Form_Load();
    void ImpostaColonne();
    void updateClock();
    // Mails one ticked row's winning; what went wrong, for one box (empty: nothing).
    QString mailWinning(const QTreeWidgetItem& row, const QString& folder);

    platform::host::Applicazione& m_host;
    const frame::LibraryValues& m_values;
    QLabel* m_dateLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
};

// "   Ver " and the library's major, minor and revision ("   Ver 1.0.0").
QString Versione();

} // namespace toremail
