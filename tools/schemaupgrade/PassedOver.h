#pragma once
// The upgrader's logging category and its log file. A failure that a step
// passes over, as the structure stage does with every refused change, still
// leaves a line there.
#include <QLoggingCategory>
#include <QString>
#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcSchemora)

namespace schemora {

// Logs what was passed over, with the error's number and text.
void logPassedOver(const QString& what, const std::exception& failure);

// The run's log file, where every line logged from here on is also appended,
// after the time and the company's code. Without a file, standard error only.
void setRunLog(const QString& file, const QString& company);
// A line of the run's log (the run's result, what it could not do).
void logRunLine(const QString& text);

} // namespace schemora
