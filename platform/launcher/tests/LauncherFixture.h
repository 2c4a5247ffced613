#pragma once
// The launcher's tests: a fixture host whose menu, preferences and
// customisation databases hold the menu rows; a bin/ folder holds the stub
// program under the names the rows use, and the test plug-in is registered there.
#include "platform/launcher/EseguiComando.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/FixtureHost.h"
#include "tests/support/TempDirTest.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace launchertest {

struct MenuRow {
    QString codice;
    int esecuzione = 0;
    QString programma;
    QString codicestampe;
    QString codiceesportazioni;
    std::optional<QString> parametri; // nullopt: Null
};

enum class MenuTable { Menu, Preferenze, Personalizzazioni };

class LauncherTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void addRow(const MenuRow& row, MenuTable table = MenuTable::Menu);
    // Copies the stub program into bin/ under that (Linux) name.
    void installStub(const QString& name);
    void registerPlugin();
    // Waits until the stub programs have written `count` lines; their arguments.
    QList<QStringList> waitForRuns(int count, int timeoutMs = 20000);
    QStringList pluginLog() const;

    platform::launcher::LauncherContext context();
    void run(const QString& menuCode, platform::launcher::Variant variant = platform::launcher::Variant::MainProgram);
    // The console's launcher: rows from the fixture host's menu database, the
    // fixture host handed out as each new host (counted in hostsMade).
    void runConsole(const QString& menuCode);

    QString percorso;   // ends in "/"
    QString bin;
    QString argsFile;
    QString pluginLogFile;
    int closeRequests = 0;
    int hostsMade = 0;
    std::unique_ptr<fixture::FixtureHost> host;
    platform::ui::ScopedScriptedMessages messages;
};

} // namespace launchertest
