// A tiny component library for the launcher's tests: the tests' Configura, an
// object with RicercaAAMS and a class that answers neither. Calls are logged as
// fixture::TestConfigura logs them.
#include "platform/components/ComponentExport.h"
#include "platform/host/Applicazione.h"
#include "platform/plugin/ConfiguraInterface.h"
#include "tests/support/TestConfigura.h"

#include <QObject>

namespace launchertest {

class Ricerca : public QObject, public platform::plugin::RicercaAAMSInterface {
    Q_OBJECT
    Q_INTERFACES(platform::plugin::RicercaAAMSInterface)
public:
    void RicercaAAMS(platform::host::Applicazione* host, const QString& strDbAccessNolo) override
    {
        fixture::logTestPluginCall("RicercaAAMS " + (host ? host->user() : QStringLiteral("<nessuna>")) + " "
                                   + strDbAccessNolo);
    }
};

class NoInterface : public QObject {
    Q_OBJECT
};

} // namespace launchertest

BRX_COMPONENT_LIBRARY({"LauncherTestPlugin.Configura", []() -> QObject* { return new fixture::TestConfigura; }},
                      {"LauncherTestPlugin.Ricerca", []() -> QObject* { return new launchertest::Ricerca; }},
                      {"LauncherTestPlugin.NoInterface", []() -> QObject* { return new launchertest::NoInterface; }})

#include "TestPlugin.moc"
