#pragma once
// Fixture of the frame's tests: a fixture host with the tables the frame reads,
// the test plug-ins registered in a component registry of the test's own,
// scripted message boxes and search windows, and the frame's values of this
// program reset.
#include "tests/support/FixtureHost.h"
#include "platform/plugin/ConfiguraInterface.h"
#include "platform/search/ScriptedSearchWindow.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/TempDirTest.h"

#include <QWidget>
#include <memory>
#include <optional>

class FrameTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Where the fixture host's company database lies (SQLite unless a test says).
    virtual platform::db::Engine companyEngine() const { return platform::db::Engine::Access; }

    // Creates a test plug-in's Configura by ProgID through the registry.
    struct Created {
        std::unique_ptr<QObject> object;
        platform::plugin::ConfiguraInterface* configura = nullptr;
    };
    Created create(const QString& progId) const;

    // Visible main forms of a test plug-in library ("FrameTestA").
    static QList<QWidget*> visibleForms(const QString& library);
    static QString labelText(QWidget* form, const char* nome);

    // A linkrapidi row (menu database); Null where a value is invalid.
    void addLink(int id, const QString& modulo, int ordine, const QVariant& tipo, const QString& descrizione,
                      const QVariantMap& altri = {}) const;

    QString bin;
    std::unique_ptr<fixture::FixtureHost> host;
    std::optional<platform::ui::ScopedScriptedMessages> messages;
    std::optional<platform::search::ScopedScriptedSearch> searches;
};
