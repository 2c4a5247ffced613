#include "platform/ui/SuiteIcons.h"

#include <QString>

namespace platform::ui {

namespace {

const char* fileName(SuiteIcon icon)
{
    switch (icon) {
    case SuiteIcon::Program: return "program";
    case SuiteIcon::Customers: return "customers";
    case SuiteIcon::Prints: return "prints";
    case SuiteIcon::Settings: return "settings";
    case SuiteIcon::Winning: return "winning";
    case SuiteIcon::Email: return "email";
    case SuiteIcon::Close: return "close";
    case SuiteIcon::Operators: return "operators";
    case SuiteIcon::Concessionaires: return "concessionaires";
    case SuiteIcon::Back: return "back";
    case SuiteIcon::Parameters: return "parameters";
    case SuiteIcon::Update: return "update";
    case SuiteIcon::Assistance: return "assistance";
    case SuiteIcon::About: return "about";
    case SuiteIcon::SystemInfo: return "system";
    }
    return "program";
}

} // namespace

QIcon suiteIcon(SuiteIcon icon)
{
    // The pictures are compiled into this library (icons/icons.qrc).
    return QIcon(QStringLiteral(":/brixola/icons/%1.svg").arg(QLatin1String(fileName(icon))));
}

} // namespace platform::ui
