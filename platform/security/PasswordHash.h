#pragma once
// Operator passwords at rest: a salted PBKDF2-SHA256 hash of the case-folded text,
// stored as "pbkdf2$<iterations>$<salt base64>$<hash base64>", so the check still
// ignores letter case as the suite's logins always did. A row still holding the
// plain text is accepted by a case-insensitive compare and re-hashed by the caller.
// One helper for every program that stores or checks an operator password.
#include <QString>

namespace platform::security {

// Iterations used for new hashes; the stored value carries its own count.
inline constexpr int kDefaultIterations = 100000;

// The stored form of a password (a fresh random salt every call).
QString hashPassword(const QString& password, int iterations = kDefaultIterations);

// True when the stored value is a hash of ours (well-formed), false for plain text.
bool isHashed(const QString& stored);

struct PasswordCheck {
    bool accepted = false;
    // Accepted against a plain-text value: the caller stores hashPassword(typed).
    // An empty stored value (no password) is accepted with an empty typed text and
    // stays as it is.
    bool needsRehash = false;
};

// Checks a typed password against a stored value, hashed or plain.
PasswordCheck verifyPassword(const QString& typed, const QString& stored);

} // namespace platform::security
