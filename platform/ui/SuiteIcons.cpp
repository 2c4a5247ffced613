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
    // The pictures are compiled into this library (icons/icons.qrc). The
    // program's icon, which every window carries from the first one on, is a
    // ready picture: a drawing would load Qt's SVG engine before anything shows.
    const QLatin1String suffix(icon == SuiteIcon::Program ? "png" : "svg");
    return QIcon(QStringLiteral(":/brixola/icons/%1.%2").arg(QLatin1String(fileName(icon)), suffix));
}

} // namespace platform::ui
