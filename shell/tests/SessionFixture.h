#pragma once
// The session's tests: a copy of the build's pristine installation (databases only;
// bin/ holds what the test puts there), the real host object, per-user settings
// in the test's folder, every box scripted and the end of the program recorded.
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedMessageService.h"
#include "shell/src/ProgramState.h"
#include "tests/support/TempDirTest.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace varello {
class FrmMainMenu;
}

class SessionTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The start-up's part the session needs: host connected, system connection,
    // operator list, scratch folder.
    void startProgram();

    // Logs ADMIN into DEMO through the login window; the main window it opened.
    varello::FrmMainMenu* logIn(const QString& password = QStringLiteral("admin"));

    platform::db::ConnectionPtr openAccess(const QString& relativeFile) const;
    platform::db::ConnectionPtr brixola() const { return openAccess(QStringLiteral("Parametri/Brixola.mdb")); }
    platform::db::ConnectionPtr licenza() const { return openAccess(QStringLiteral("Licenza.mdb")); }
    platform::db::ConnectionPtr menu() const { return openAccess(QStringLiteral("Parametri/Menu.mdb")); }
    platform::db::ConnectionPtr demo() const { return openAccess(QStringLiteral("database/Demo.mdb")); }

    // The rows of LogAccesso: "utentelogin|azione|txtPassword is Null".
    QStringList accessLog(platform::db::Connection& company) const;

    // Menu rows: replaces the estensioni row of a code.
    void setMenuRow(const QString& codice, int esecuzione, const QString& programma,
                    const std::optional<QString>& parametri = {});
    void installStub(const QString& name);
    // Waits (at most timeoutMs) until the stub programs wrote `count` runs; their arguments.
    QList<QStringList> waitForRuns(int count, int timeoutMs = 20000) const;

    // Runs the event loop until the condition holds or 10 s passed.
    template <typename Condition>
    static bool waitUntil(Condition condition)
    {
        for (int i = 0; i < 1000 && !condition(); ++i)
            processEventsFor(10);
        return condition();
    }
    static void processEventsFor(int milliseconds);
    // Copies a folder with its subfolders, replacing files already there (fails the
    // test on a file that cannot be copied).
    static void copyTree(const QString& from, const QString& to);

    QString folder;   // the program folder, ending in "/"
    QString bin;
    QString argsFile;
    varello::ProgramState state;
    QList<int> endings; // exit codes of the program's ends
    platform::ui::ScopedScriptedMessages boxes;
};
