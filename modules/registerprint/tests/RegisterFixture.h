#pragma once
// The register print tests' world: a fixture host whose company database (on
// SQLite or on the test MariaDB) has the installation's company schema with a
// few customers and the winnings around February 2024, the menu database's
// register print, its report and template database as the installation ships
// them under the program folder, a private temporary folder of the test's own,
// and this library's frame values.
#include "platform/db/Engine.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/FixtureHost.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDirTest.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace torstampaa {
class FrmStampaCassa;
}

class RegisterTest : public TempDirTest {
protected:
    RegisterTest();
    ~RegisterTest() override;
    void SetUp() override { setUpOn(platform::db::Engine::Access); }
    void TearDown() override;
    void setUpOn(platform::db::Engine company);

    // A row of stampe in the menu (or customisation) database.
    void addPrint(fixture::FixtureHost::Db db, int id, const QString& descrizione, const QString& nomeReport,
                  const QString& nomeTemporaneo, int ordine, const QString& codice = QStringLiteral("Registro")) const;
    // A winning of the company: its id, customer, ticket, payout and Inviato.
    void addWinning(int id, const QString& cliente, const QString& ticket, const QDateTime& data,
                    const QVariant& inviato = QVariant()) const;

    // The window, loaded as Configura.Start would load it, with a period.
    torstampaa::FrmStampaCassa& window(const QDate& dal = QDate(2024, 2, 1), const QDate& al = QDate(2024, 2, 29));

    QString percorso() const { return host->percorso(); }
    QString workCopy() const; // the filled copy in the private "Brixola" folder
    // Rows of a query on the work copy, one text a row ("a|b|c", Null as "null").
    QStringList workRows(const QString& sql) const;
    // The boxes shown, as "title|text".
    QStringList boxes();
    // The documents opened.
    QStringList opened();

    std::optional<ScopedEnv> tmp;
    std::unique_ptr<fixture::FixtureHost> host;
    std::optional<platform::ui::ScopedScriptedMessages> messages;
    std::unique_ptr<torstampaa::FrmStampaCassa> form;
};
