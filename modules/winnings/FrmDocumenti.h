#pragma once
// "..:: Inserimento documenti ::.." of the winnings module: edits one attachment
// of the entry form's list, its type and date. A stored attachment is its
// Clientirighe row (saved at once); an item not stored yet (id 0) is the list
// item itself, written with the winning. The file of an attachment stays as
// copied, so the path and the file dialog are locked.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace frame {
struct LibraryValues;
}
namespace platform::host {
class Applicazione;
}

namespace torvincite {

class FrmDocumenti : public QDialog {
    Q_OBJECT

public:
    FrmDocumenti(platform::host::Applicazione& host, const frame::LibraryValues& values, QTreeWidgetItem* allegato, QWidget* parent = nullptr);

    // Shows the attachment: its Clientirighe row when the id is above 0, else
    // the list item. Throws platform::Error when the row cannot be read.
    void AggiornaDati();

    QComboBox* CmbTipoDocumento;
    QLineEdit* txtData;
    QLineEdit* txtDocumento;
    QPushButton* Command1;
    QPushButton* CmApri;
    QPushButton* CmdSalva;
    QPushButton* CmdChiudi;
    QLabel* LabId;

private:
    void CmApri_Click();
    void CmdSalva_Click();

    platform::host::Applicazione& m_host;
    const frame::LibraryValues& m_values;
    QTreeWidgetItem* m_allegato;
};

} // namespace torvincite
