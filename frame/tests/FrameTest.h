#pragma once
// Fixture of the frame's tests: a fixture host with the tables the frame reads,
// the test plug-ins registered in a component registry of the test's own,
// scripted message boxes and search windows, and the frame's values of this
// program reset.
#include "frame/tests/FixtureHost.h"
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

    // Creates a test plug-in's Configura by ProgID through the registry.
    struct Creato {
        std::unique_ptr<QObject> oggetto;
        platform::plugin::ConfiguraInterface* configura = nullptr;
    };
    Creato crea(const QString& progId) const;

    // Visible main forms of a test plug-in library ("FrameProvaA").
    static QList<QWidget*> formVisibili(const QString& libreria);
    static QString testoEtichetta(QWidget* form, const char* nome);

    // A linkrapidi row (menu database); Null where a value is invalid.
    void aggiungiLink(int id, const QString& modulo, int ordine, const QVariant& tipo, const QString& descrizione,
                      const QVariantMap& altri = {}) const;

    QString bin;
    std::unique_ptr<fixture::FixtureHost> host;
    std::optional<platform::ui::ScopedScriptedMessages> messaggi;
    std::optional<platform::search::ScopedScriptedSearch> ricerche;
};
