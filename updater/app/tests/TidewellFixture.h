#pragma once
// A copy of the build's installation for the updater: per-user settings in the
// test's folder, every box scripted, the program's end recorded instead of done.
#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempDirTest.h"
#include "updater/app/ProgramState.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace tidewell {
class FrmAggiornamento;
}

class TidewellTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The system and suite connections, as the start-up opens them.
    void openDatabases();

    // Plain connections to the installation's databases, for arranging and checking.
    platform::db::ConnectionPtr sistema();
    platform::db::ConnectionPtr suite();
    platform::db::ConnectionPtr demo();

    // An operator in the suite's login list and in the demo company (Null: nullopt).
    void addOperator(const QString& code, const std::optional<QString>& password,
                     const std::optional<bool>& amministratore);
    // A company row of the suite (AddPath no; the connection string is the whole text).
    void addCompany(const QString& code, const QString& connectionString);
    // One Connessioni row; kind is oraFine (nullopt: Null).
    void addSession(const std::optional<QString>& kind, bool active = true,
                    const std::optional<QString>& user = QStringLiteral("ANNA"));
    QStringList runRows();

    // Another process holding the system lock shared, as a program of the suite would.
    QProcess* holdSystemLock();
    static void endProcess(QProcess* process);

    // Runs `action` once the event loop turns (e.g. inside a modal exec()).
    static void later(std::function<void()> action);
    // Next from the welcome page, with the gate answered by its first tick.
    static void passTheGate(tidewell::FrmAggiornamento& wizard);

    // The day the updater runs on: its run row and the sessions are stamped with it.
    const platform::clock::ScopedNow day{QDateTime(QDate(2025, 6, 9), QTime(14, 5))};
    QString folder; // program folder, ending in "/"
    tidewell::ProgramState state;
    QList<int> endedWith; // exit codes of the program's ends
    platform::ui::ScopedScriptedMessages boxes;

private:
    QList<QProcess*> m_processes;
    platform::db::ConnectionPtr m_sistema, m_suite, m_demo;
};

// "title|text" of each box shown (the program's title when it gives none).
QStringList boxLines(const platform::ui::ScriptedMessageService& boxes);
