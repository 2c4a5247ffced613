#pragma once
// An interface one test class offers and another lacks.
#include <QObject>
#include <QString>

class TestGreeter {
public:
    virtual ~TestGreeter() = default;
    virtual QString greet() const = 0;
};

#define TestGreeter_iid "it.brixola.test.Greeter/1"
Q_DECLARE_INTERFACE(TestGreeter, TestGreeter_iid)
