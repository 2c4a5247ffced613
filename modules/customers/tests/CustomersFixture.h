#pragma once
// Fixture of the customer registry's tests: a fixture host whose company is laid
// out from the installation's own "company" description (SQLite or the test
// MariaDB), the operator ADMIN, the side bar's tables, scripted boxes and
// searches, the scanner on SANE's test device, and the document form driven by
// the test instead of a modal loop.
#include "modules/customers/FrmClienti.h"
#include "modules/customers/FrmDocumenti.h"
#include "platform/db/Engine.h"
#include "platform/search/ScriptedSearchWindow.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/FixtureHost.h"
#include "tests/support/TempDirTest.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class CustomersFixture : public TempDirTest {
protected:
    explicit CustomersFixture(platform::db::Engine engine) : m_engine(engine) {}
    void SetUp() override;
    void TearDown() override;

    // A customer row; returns its id.
    qlonglong addCustomer(const QString& code, const QString& cognome, const QString& nome = QStringLiteral("Mario"),
                          const QVariant& id = {}) const;
    // A document row of a customer code (no file).
    void addDocument(const QString& code, const QString& tipo, const QString& percorso = QStringLiteral("x")) const;
    int count(const QString& table, const QString& where = {}, const QVariantList& values = {}) const;
    platform::db::RecordsetPtr rows(const QString& sql, const QVariantList& values = {}) const;

    // Opens the customer form with these start values.
    torclienti::FrmClienti& open(const QString& codice = {}, const QString& parametri = {},
                                 const QString& campoRicerca = {}, const QString& risposta = {});
    // What the test does with each document form the customer form opens.
    void onDocumentForm(std::function<void(torclienti::FrmDocumenti&)> action);

    // A file to attach, outside the program folder.
    QString sourceFile(const QString& name, const QByteArray& content = "%PDF-1.3 documento") const;
    // Scans with the test device into the document form and waits for the end.
    static bool scan(torclienti::FrmDocumenti& form);

    QString percorso() const { return host->percorso(); }

    std::unique_ptr<fixture::FixtureHost> host;
    std::optional<platform::ui::ScopedScriptedMessages> messages;
    std::optional<platform::search::ScopedScriptedSearch> searches;
    QPointer<torclienti::FrmClienti> form;
    int documentForms = 0;

private:
    platform::db::Engine m_engine;
    torclienti::FrmClienti::DocumentFormRunner m_previousRunner;
};
