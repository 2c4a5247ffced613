#pragma once
// The upgrader's logging category. A failure that a step passes over, as the
// structure stage does with every refused change, still leaves a line there.
#include <QLoggingCategory>
#include <QString>
#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcSchemora)

namespace schemora {

// Logs what was passed over, with the error's number and text.
void logPassedOver(const QString& what, const std::exception& failure);

} // namespace schemora
