#pragma once
// "..:: Inserisci documento ::..": a new attachment of the winning entry form.
// The file (typed, chosen or scanned) is copied into the customer's document
// folder when the attachment is saved, and an item is added to the entry
// form's list; the row itself is written by the entry form's save.
#include <QDialog>
#include <functional>
#include <QString>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace frame {
struct LibraryValues;
}
namespace platform::host {
class Applicazione;
}
namespace platform::scanner {
class TorScanner;
}

namespace torvincite {

class FrmDocumenti1 : public QDialog {
    Q_OBJECT

public:
    // codCliente: the entry form's customer code at this moment; Lista: the
    // entry form's attachment list, which a saved attachment joins.
    FrmDocumenti1(platform::host::Applicazione& host, const frame::LibraryValues& values, const QString& codCliente, QTreeWidget* Lista,
                  QWidget* parent = nullptr);

    // The scanner's output for a document type: temp/ under the program
    // folder and the type as one plain file name.
    static QString percorsoScansione(const QString& percorso, const QString& tipo);

    QLineEdit* txtTipo;
    QLineEdit* txtDocumento;
    QPushButton* Command1;
    QPushButton* CmApri;
    QPushButton* CmdSalva;
    QPushButton* CmdChiudi;
    platform::scanner::TorScanner* TorScanner1;

    // Sets the type and the scanner's output as an opener presets them.
    void impostaTipo(const QString& tipo);

private:
    void txtTipo_LostFocus();
    void TorScanner1_ScansioneEseguita();
    void Command1_Click();
    void CmApri_Click();
    void CmdSalva_Click();

    platform::host::Applicazione& m_host;
    const frame::LibraryValues& m_values;
    QString m_codCliente;
    QTreeWidget* m_lista;
};

} // namespace torvincite
