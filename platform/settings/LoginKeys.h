#pragma once
// Where the login windows (the main program's, the console's, the updater's, each
// under its own application) remember the operator and the company last used.
#include <QString>

namespace platform::settings {

inline const QString kLoginSection = QStringLiteral("Login");
inline const QString kLoginUserKey = QStringLiteral("User");
inline const QString kLoginCompanyKey = QStringLiteral("Azienda");

} // namespace platform::settings
