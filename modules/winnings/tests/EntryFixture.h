#pragma once
// The entry form's tests' world: a fixture host on the demo company's schema
// (SQLite or the test MariaDB) with customer 1-7, the menu database's print
// definitions, a scanner on SANE's test device, the library's frame values and
// scripted boxes.
#include "modules/winnings/FrmVincita.h"
#include "platform/db/Engine.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/FixtureHost.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDirTest.h"

#include <QVariant>
#include <memory>
#include <optional>

extern const QString kIban;

class EntryTest : public TempDirTest {
protected:
    // menu: the description of the menu database to lay out ("menu-schema":
    // no prints; "Parametri/Menu.mdb": the installation's).
    void setUpOn(platform::db::Engine company, const QString& menu = QStringLiteral("menu-schema"));
    void TearDown() override;

    void addCustomer(const QString& code, const QVariant& iban) const;
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;
    int count(const char* table) const;

    // A form whose attachment forms scan and save, and whose other dialogs go
    // to otherDialog when one is set.
    std::unique_ptr<torvincite::FrmVincita> form();
    std::function<void(QDialog&)> otherDialog;

    static void leave(QWidget* field);
    // Customer 1-7, a ticket, 1.500 typed and left.
    static void fill(torvincite::FrmVincita& entry);

    QString document(const QString& relative) const { return host->percorso() + relative; }

    std::optional<ScopedEnv> tmp;
    std::unique_ptr<fixture::FixtureHost> host;
    std::optional<platform::ui::ScopedScriptedMessages> messages;
};
