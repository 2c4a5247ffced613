#pragma once
// The print tests' world: a fixture host whose menu and customisation databases
// hold stampe, the print's template and template database under its program
// folder, a scratch folder of the test's own, and this library's frame values.
#include "modules/winnings/ModuloStampa.h"
#include "tests/support/FixtureHost.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDirTest.h"

#include <memory>
#include <optional>

class PrintTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A row of stampe in the menu (or customisation) database.
    void addPrint(fixture::FixtureHost::Db db, int id, const QString& codice, const QString& descrizione,
                  const QVariant& nomeReport, const QVariant& nomeTemporaneo, int ordine) const;

    QString percorso() const { return host->percorso(); }
    QString scratch() const;         // privateTempFolder("temp1") of this test
    QString templateDatabase() const; // the template database under the program folder

    std::optional<ScopedEnv> tmp;
    std::unique_ptr<fixture::FixtureHost> host;
    std::unique_ptr<torvincite::ModuloStampa::PrintWork> print; // the winnings prints' definitions and work copy
    std::optional<platform::ui::ScopedScriptedMessages> messages;
};
