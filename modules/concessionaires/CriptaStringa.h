#pragma once
// The concessionaire form's string encryption (nothing in the suite calls it).
#include <QString>

namespace torconcessionari {

// The text's UTF-16 little-endian bytes encrypted by CRijndael::EncryptData
// under the key's bytes (only its first 16 characters count), as capital
// hexadecimal digits, two per byte. An empty text gives an empty result.
QString CriptaStringa(const QString& testo, const QString& chiave);

} // namespace torconcessionari
