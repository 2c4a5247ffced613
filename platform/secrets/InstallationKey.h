#pragma once
// The installation's own key for its secrets: a file in Parametri/ holding 32
// random bytes (base64, one line). The installation builder creates it when it
// is missing and never replaces it, so the secrets already stored stay
// readable. It is readable by its owner and by the hall's group where the
// installation has one (platform/paths/DataAccess.h), by nobody else.
#include "platform/secrets/SecretKey.h"

#include <QString>

namespace platform::secrets {

// programFolder/Parametri/Secrets.key (existing names found without regard to case).
QString keyFilePath(const QString& programFolder);

enum class KeyFileOutcome { Created, AlreadyThere };

// Creates the key file with a fresh key unless a file of that name is there,
// which is left exactly as it is. Throws platform::Error when it cannot be made.
KeyFileOutcome ensureKeyFile(const QString& programFolder);

// The installation's key. Throws platform::Error (53) when the file is missing,
// or when it cannot be read or holds no key.
SecretKey readInstallationKey(const QString& programFolder);

} // namespace platform::secrets
