#pragma once
// A copy of the tests' installation for the console: per-user settings in the
// test's folder, every box scripted, the program's ends recorded instead of done.
#include "console/src/FrmAmministrazione.h"
#include "console/src/ProgramState.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/TempDirTest.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class ConsoleTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new login window with its timer stopped, run tick by tick up to `ticks`
    // (101: the start-up is over) or until the program ends.
    amministrazione::FrmAmministrazione* startUp(int ticks = 101);
    // The window's child of that name.
    template <typename W>
    W* control(const char* name) const;

    // Plain connections to the installation's databases, for arranging and checking.
    platform::db::ConnectionPtr suite();
    platform::db::ConnectionPtr demo();
    platform::db::ConnectionPtr reference();

    // An operator in the suite's login list and in the company database (Null: nullopt).
    void addOperator(platform::db::Connection& company, const QString& code, const std::optional<QString>& password,
                     const std::optional<bool>& amministratore);
    // A company row of the suite whose connection string is the whole text (AddPath no).
    void addCompany(const QString& code, const QString& connectionString);

    // "title|text" of each box shown (the program's title when it gives none).
    QStringList boxLines();
    QString boxText() { return boxLines().join(QLatin1Char('\n')); }
    // The console window an accepted login opened, if any.
    QWidget* consoleWindow() const;

    QString folder; // program folder, ending in "/"
    amministrazione::ProgramState state;
    QList<int> endedWith; // exit codes of the program's ends
    QPointer<amministrazione::FrmAmministrazione> login;
    platform::ui::ScopedScriptedMessages boxes;

private:
    platform::db::ConnectionPtr m_suite, m_demo, m_reference;
};

template <typename W>
W* ConsoleTest::control(const char* name) const
{
    return login ? login->template findChild<W*>(QLatin1String(name)) : nullptr;
}
