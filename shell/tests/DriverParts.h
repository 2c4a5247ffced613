#pragma once
// What the drivers of the real session under a display share.
#include <QString>

class QWidget;

namespace drivertest {

// The visible top-level window of that object name; none: nullptr.
QWidget* visibleWindow(const char* name);

template <typename T>
T* visibleWindow(const char* name)
{
    return qobject_cast<T*>(visibleWindow(name));
}

// The whole screen into a PNG file (ImageMagick's import); a failure is told on
// standard error with the driver's name.
void takeScreenshot(const QString& file, const char* driver);

} // namespace drivertest
