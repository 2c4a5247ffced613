// Component library with two classes.
#include "platform/components/ComponentExport.h"
#include "platform/components/tests/TestGreeter.h"

namespace testalpha {

// Derives from both QObject and TestGreeter; Q_INTERFACES lets qobject_cast reach greet() on it,
// which the plain object named Altro lacks.
class Configura : public QObject, public TestGreeter {
    Q_OBJECT
    Q_INTERFACES(TestGreeter)
public:
    QString greet() const override { return QStringLiteral("ciao da Alpha"); }
};

} // namespace testalpha

// Each name is paired with a lambda that builds a new object on every call.
BRX_COMPONENT_LIBRARY(
    {"TestAlpha.Configura", []() -> QObject* { return new testalpha::Configura; }},
    {"TestAlpha.Altro", []() -> QObject* {
         auto* object = new QObject;
         object->setObjectName(QStringLiteral("Altro"));
         return object;
     }})

#include "TestAlpha.moc"
