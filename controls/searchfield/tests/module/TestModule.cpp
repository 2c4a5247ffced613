// A tiny module for the search field's tests, registered in a test's own bin/
// under the customer registry's ProgID, so the demo menu row "Anagrafica"
// reaches it. Its Start logs like fixture::TestConfigura, lets pending events
// run (as the module's modal window would) and, when BRX_TESTMODULE_MOVETO is
// set, leaves the module on that record: Risposta becomes its value.
#include "platform/components/ComponentExport.h"
#include "tests/support/TestConfigura.h"

#include <QCoreApplication>

namespace searchfieldtest {

class MovingConfigura : public fixture::TestConfigura {
    Q_OBJECT

public:
    void Start() override
    {
        fixture::TestConfigura::Start();
        QCoreApplication::processEvents();
        const QString moveTo = QString::fromUtf8(qgetenv("BRX_TESTMODULE_MOVETO"));
        if (!moveTo.isEmpty())
            setRisposta(moveTo);
    }
};

} // namespace searchfieldtest

BRX_COMPONENT_LIBRARY({"TorClienti.Configura", []() -> QObject* { return new searchfieldtest::MovingConfigura; }})

#include "TestModule.moc"
