#pragma once
// The one way a caught error reaches the operator: the caller's sentence, the
// error in the suite's words ("number - description" unless the box reads
// otherwise), any text after it, through the message service.
#include "platform/errors/Error.h"
#include "platform/ui/MessageService.h"

#include <exception>

namespace platform::ui {

// How the error itself reads inside the box.
enum class ErrorWording {
    NumberAndDescription,   // "5 - description": the suite's error boxes
    NumberBlankDescription, // "5 description"
    DescriptionOnly         // "description"
};

struct ErrorBox {
    QString text;      // the caller's sentence with its line breaks, shown before the error
    QString title;     // empty: the title the parent window's boxes take, else the program's
    Icon icon = Icon::Critical;
    QString after;     // shown right after the error (the arguments, a hint)
    ErrorWording wording = ErrorWording::NumberAndDescription;
    Buttons buttons = Button::Ok;
};

// The text the box shows for this error.
QString errorBoxText(const platform::Error& error, const ErrorBox& box = {});
Button showError(const platform::Error& error, const ErrorBox& box = {}, QWidget* parent = nullptr);
// Any other exception as error 5 with its text (platform::errorOf).
Button showError(const std::exception& error, const ErrorBox& box = {}, QWidget* parent = nullptr);

} // namespace platform::ui
