#pragma once
// The suite's one icon set: scalable pictures, sharp at any size a button asks.
#include <QIcon>

namespace platform::ui {

enum class SuiteIcon {
    Program, Customers, Prints, Settings, Winning, Email, Close, Operators, Concessionaires,
    Back, Parameters, Update, Assistance, About, SystemInfo
};

QIcon suiteIcon(SuiteIcon icon);

} // namespace platform::ui
