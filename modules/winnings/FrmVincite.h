#pragma once
// "..:: Gestione Vincite ::..": the winnings module's main window. The recorded
// winnings, newest first (at most 501), the entry of a new winning, a recorded
// one opened by a double-click, and the customer registry.
#include <QString>
#include <QWidget>
#include <functional>

class QProgressBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace frame {
struct LibraryValues;
}
namespace platform::host {
class Applicazione;
}

namespace torvincite {

class FrmVincita;

// Columns of ListaTiket.
enum ListColumn {
    ColDate, ColTicket, ColBeneficiary, ColWinning, ColLevy, ColNet, ColPaymentType, ColId, ColMailed,
    ColSynchronised
};

class FrmVincite : public QWidget {
    Q_OBJECT

public:
    FrmVincite(platform::host::Applicazione& host, frame::LibraryValues& values, QWidget* parent = nullptr);
    ~FrmVincite() override;

    // The rows the list shows at most.
    static constexpr int kMaxRows = 501;

    void CaricaLista();
    void NuovaVincita();
    void ApriClienti();
    // The list into a new documenti/Tiket_<date>_<time>.xlsx under the program
    // folder, then opened; no button carries its key "Export". Errors are passed over.
    void EsportaExcel();
    void Toolbar1_ButtonClick(const QString& key);
    void ListaTiket_DblClick();
    void Timer1_Timer();

    // How the entry form is shown modal; a test may replace it (the default runs
    // the dialog's own modal loop).
    using EntryRunner = std::function<void(FrmVincita&)>;
    void setEntryRunner(EntryRunner runner) { m_runEntry = std::move(runner); }

    QToolBar* Toolbar1 = nullptr;
    QTreeWidget* ListaTiket = nullptr;
    QTimer* Timer1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QProgressBar* prgBar = nullptr;

private:
    void buildControls();
    void Form_Load();
    // A fresh entry form on the winning of the id text ("0": a new one), shown
    // modal; the list is loaded again when it closes.
    void openWinning(const QString& id);

    platform::host::Applicazione& m_host;
    frame::LibraryValues& m_values;
    EntryRunner m_runEntry;
};

} // namespace torvincite
