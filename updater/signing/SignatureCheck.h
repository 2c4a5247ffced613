#pragma once
// The check of a release file against its detached signature: "<file>.sig" holds
// the raw 64-byte Ed25519 signature of the whole file, and the release's public
// key is the base64 text of its DER form on one line (a setting of the installation).
#include <QString>

namespace updater::signing {

constexpr int kSignatureSize = 64;

struct Verification {
    enum Status {
        Verified,
        Invalid,   // the signature does not match the file and the key, or has a wrong length
        BadKey,    // the public key text is not an Ed25519 public key
        Unreadable // the file or its signature is missing or cannot be read
    };
    Status status = Unreadable;
    QString reason; // why it is not verified; empty when it is

    bool verified() const { return status == Verified; }
};

// The file checked against `signatureFile` with the public key text.
Verification verifyFile(const QString& file, const QString& signatureFile, const QString& publicKey);
// The same with the signature beside the file: file + ".sig".
Verification verifyFile(const QString& file, const QString& publicKey);

} // namespace updater::signing
