#pragma once
// A test installation for the main program: a copy of the build's installation,
// a bin/ holding only what the test puts there, per-user settings in the test's
// folder, every box scripted.
#include "platform/ui/ScriptedMessageService.h"
#include "shell/src/ProgramState.h"
#include "tests/support/TempDirTest.h"

#include <QString>
#include <QStringList>

#include <optional>

struct ComponentRow {
    QString nomedll;
    QString classe;
    std::optional<QString> versione; // nullopt: Null
};

class ShellTest : public TempDirTest {
protected:
    void SetUp() override;

    // The host object of the test installation, connected, in state.
    void connectHost(varello::ProgramState& state);
    // Copies a tiny component library (TinyModule.so, ...) into bin/ as name.
    QString installComponent(const QString& builtName, const QString& name = {});
    void registerComponent(const QString& name);
    bool registered(const QString& progId) const;
    // Replaces the rows of versionidll.
    void setComponentRows(const QList<ComponentRow>& rows);
    QList<std::optional<QString>> componentVersions() const;
    // Copies the marker program into bin/ as name; returns its path.
    QString installMarker(const QString& name);

    static bool waitForFile(const QString& file, int milliseconds = 10000);
    static QString readFile(const QString& file);

    QString folder; // program folder, ending in "/"
    QString bin;    // its bin/
    platform::ui::ScopedScriptedMessages boxes;
};
