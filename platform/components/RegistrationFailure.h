#pragma once
// Why a library's registration entry failed, kept for registerLibrary: the entry
// itself answers with a number only.
#include <QString>

namespace platform::components {

void noteRegistrationFailure(const QString& reason);
// The reason noted since the last call, cleared.
QString takeRegistrationFailure();

} // namespace platform::components
