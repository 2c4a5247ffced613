/*
 * Builds an error box's text as the caller's sentence, the error in the chosen wording and the
 * trailing text, then shows it through MsgBox with the box's buttons, icon and title.
 */
#include "platform/ui/ErrorBox.h"

namespace platform::ui {

QString errorBoxText(const platform::Error& error, const ErrorBox& box)
{
    QString worded;
    // For error 6 "Overflow" the wordings give "6 - Overflow", "6 Overflow" and "Overflow".
    switch (box.wording) {
    case ErrorWording::NumberAndDescription:
        worded = error.numberAndDescription();
        break;
    case ErrorWording::NumberBlankDescription:
        worded = QString::number(error.number()) + QLatin1Char(' ') + error.description();
        break;
    case ErrorWording::DescriptionOnly:
        worded = error.description();
        break;
    }
    // The parts are joined with no separator, so any line break before the error must be in
    // box.text.
    return box.text + worded + box.after;
}

Button showError(const platform::Error& error, const ErrorBox& box, QWidget* parent)
{
    // No default button is passed, so the first offered button is the default. Passing parent lets
    // an empty title fall back to the window's box title.
    return MsgBox(errorBoxText(error, box), box.buttons, box.icon, box.title, {}, parent);
}

Button showError(const std::exception& error, const ErrorBox& box, QWidget* parent)
{
    // errorOf turns the exception into a platform::Error, so every exception goes through the same
    // wording.
    return showError(platform::errorOf(error), box, parent);
}

} // namespace platform::ui
