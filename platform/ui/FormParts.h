#pragma once
// Small pieces every form builder uses: the original forms' measures and names.
#include <QLatin1String>

namespace platform::ui {

// The original forms measure in twips: 15 to a pixel.
constexpr int twips(int value)
{
    return value / 15;
}

// Gives a control the original form's name (tests and screenshots find it by it).
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace platform::ui
