#pragma once
// A secret stored as text: "aes256gcm$" followed by the base64 of a 12-byte
// nonce, the AES-256-GCM ciphertext of the UTF-8 text and its 16-byte tag. A
// value without the prefix is an older plain value and reads as it is.
#include "platform/secrets/SecretKey.h"

#include <QString>

namespace platform::secrets {

// True when the stored value carries the prefix of an encrypted secret.
bool isEncrypted(const QString& stored);

// The stored form of a secret; a fresh nonce every call.
QString encryptSecret(const QString& plain, const SecretKey& key);

// The secret a stored value holds: a plain value as it is; an encrypted one
// decrypted and authenticated. Throws platform::Error when an encrypted value
// is malformed or does not open with this key; no part of it is returned then.
QString decryptSecret(const QString& stored, const SecretKey& key);

// The longest secret, in UTF-8 bytes, whose stored form fits a text column of
// that many characters (155 for text(255)).
int maxPlainBytes(int storedChars);
// The length in characters of the stored form of a secret of that many bytes.
int storedLength(int plainBytes);

} // namespace platform::secrets
