#pragma once
// FrmDocumenti: one identity document of a customer, a row of ClientiDocumenti
// and a file copied into the customer's folder of the document folder. The file
// comes from disk (the file dialog) or from the scanner. A new document takes the
// customer code its opener gives, read when it is saved; a stored document keeps
// its code, file and path, and only its type, date, description and protocol change.
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::host {
class Applicazione;
}
namespace platform::scanner {
class TorScanner;
}

namespace torclienti {

class FrmDocumenti : public QDialog {
    Q_OBJECT

public:
    // codeSource: the customer code of a new document (the customer form's code box).
    FrmDocumenti(platform::host::Applicazione& host, std::function<QString()> codeSource, QWidget* parent = nullptr);

    // The document types in the order the list offers them.
    static const QStringList& documentTypes();

    // Shows the stored document LabId names (when above 0): its file can no longer
    // be changed or scanned.
    void AggiornaDati();

    void CmbTipoDocumento_Click();        // the scanner's output follows the type
    void TorScanner1_ScansioneEseguita(); // the scanned file becomes the document
    void Command1_Click();                // the file dialog
    void CmApri_Click();                  // opens the document's file
    void CmdSalva_Click();                // saves and closes; a refused save keeps the form open

    // The row the last save wrote (0 when none).
    qlonglong savedId() const { return m_savedId; }

    QComboBox* CmbTipoDocumento() const { return m_tipo; }
    QLineEdit* txtData() const { return m_data; }
    QLineEdit* txtDocumento() const { return m_documento; }
    QLineEdit* txtDescrizione() const { return m_descrizione; }
    QLineEdit* txtProtocollo() const { return m_protocollo; }
    QLabel* LabId() const { return m_labId; }
    QLabel* LabCodLocale() const { return m_labCodLocale; }
    platform::scanner::TorScanner* TorScanner1() const { return m_scanner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::host::Applicazione& m_host;
    std::function<QString()> m_codeSource;
    qlonglong m_savedId = 0;
    QComboBox* m_tipo = nullptr;
    QLineEdit* m_data = nullptr;
    QLineEdit* m_documento = nullptr;
    QPushButton* m_cerca = nullptr;
    QLineEdit* m_descrizione = nullptr;
    QLineEdit* m_protocollo = nullptr;
    QLabel* m_labId = nullptr;
    QLabel* m_labCodLocale = nullptr;
    platform::scanner::TorScanner* m_scanner = nullptr;
};

} // namespace torclienti
