#include "shell/tests/DriverParts.h"

#include "platform/process/Process.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace drivertest {

QWidget* visibleWindow(const char* name)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String(name) && window->isVisible())
            return window;
    }
    return nullptr;
}

void takeScreenshot(const QString& file, const char* driver)
{
    const int code = platform::process::runAndWait(QStringLiteral("/usr/bin/import"),
                                                   {QStringLiteral("-window"), QStringLiteral("root"), file}, 60000);
    if (code != 0)
        std::fprintf(stderr, "%s: import ended with %d\n", driver, code);
}

} // namespace drivertest
