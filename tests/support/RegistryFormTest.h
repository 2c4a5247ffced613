#pragma once
// Fixture of the registry modules' form tests: a fixture host whose databases
// are laid out from the installation's own descriptions (the company schema on
// SQLite or on the test MariaDB, the menu, preferences and suite databases),
// scripted boxes and search windows, and the frame's values of this program
// reset. The test target depends on brx_mkinstall.
#include "platform/search/ScriptedSearchWindow.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/FixtureHost.h"
#include "tests/support/TempDirTest.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class RegistryFormTest : public TempDirTest, public ::testing::WithParamInterface<platform::db::Engine> {
protected:
    using Db = fixture::FixtureHost::Db;

    void SetUp() override;
    void TearDown() override;

    // The session's operator, and the row of operatori Configura::Start loads for it.
    void logIn(const QString& codiceUtente);
    // Keeps a form to delete at the end of the test.
    template <typename F>
    F& keep(F* form)
    {
        m_forms.append(form);
        return *form;
    }
    QStringList boxes() { return (*messages)->shownTexts(); }

    // A control of the form kept last, by name (the test fails when there is none).
    template <typename W = QLineEdit>
    W* control(const char* name) const
    {
        W* widget = m_forms.isEmpty() || !m_forms.last() ? nullptr : m_forms.last()->findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // Types into a box of that form as the operator does, replacing what it
    // holds (an empty text empties it).
    void type(const char* name, const QString& text) const;

    std::unique_ptr<fixture::FixtureHost> host;
    std::optional<platform::ui::ScopedScriptedMessages> messages;
    std::optional<platform::search::ScopedScriptedSearch> searches;

private:
    QList<QPointer<QWidget>> m_forms;
};

// "SQLite" / "MariaDB", for the names of the parametrised tests.
std::string engineName(const ::testing::TestParamInfo<platform::db::Engine>& info);
