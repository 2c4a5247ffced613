#pragma once
// FrmClienti, the customer registry: the record form of table Clienti with the
// customer code proposal, the date fields, and the list of the shown customer's
// identity documents with its buttons (FrmDocumenti).
#include "frame/RecordForm.h"

#include <QList>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace platform::host {
class Applicazione;
}
namespace platform::db {
class ServerLock;
}

namespace torclienti {

class FrmDocumenti;

class FrmClienti : public frame::RecordForm {
    Q_OBJECT

public:
    // How the document form is shown: modal by default; tests drive it instead.
    using DocumentFormRunner = std::function<void(FrmDocumenti&)>;
    static DocumentFormRunner setDocumentFormRunner(DocumentFormRunner runner);

    static frame::RecordFormDescription clientiDescription();

    explicit FrmClienti(platform::host::Applicazione& host, QWidget* parent = nullptr);
    ~FrmClienti() override;

    // Refills the document list with the documents of the code in txtCodCliente.
    void AggiornaLista();
    void CmdNuovo_Click();    // a new document for the code shown (either CmdNuovo)
    void CmdModifica_Click(); // the first selected document
    void CmdElimina_Click();  // each selected document, after a question
    void CmApri_Click();      // opens the first selected document's file

    QLineEdit* txtCodCliente() const { return m_codCliente; }
    QTreeWidget* Lista() const { return m_lista; }

    // A customer whom winnings name keeps the register's winner: never deleted.
    bool VerificaEliminabilita() override;

protected:
    void prepareLoad() override;
    void fillLists() override;
    void displayStarts() override;
    void displayEnds() override;
    void prepareNew() override;
    void prepareModify() override;
    void toolbarSave() override;
    void prepareUpdate(platform::db::Recordset& row, bool added) override;
    bool checkBeforeSave() override;
    void completeSave(platform::db::Recordset& row, bool added) override;
    void saveEnded() noexcept override;
    void afterSave() override;
    void deleteRelated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage();
    void runDocumentForm(FrmDocumenti& form);
    QString nextFreeCode(platform::db::Connection& company, const QVariant& id, const QString& proposed) const;

    platform::host::Applicazione& m_host;

    QString m_prefisso;                 // the customer-code prefix
    QString m_proposedCode;             // a new customer's code as the save began; empty otherwise
    QList<qlonglong> m_entryDocuments;  // documents attached while a new customer is entered
    // While a new customer's save takes its code on a server: the one code taker.
    std::unique_ptr<platform::db::ServerLock> m_codeLock;
    QLineEdit* m_codCliente = nullptr;
    QLineEdit* m_codFiscale = nullptr;
    QList<QLineEdit*> m_dateFields;
    QTreeWidget* m_lista = nullptr;
};

} // namespace torclienti
