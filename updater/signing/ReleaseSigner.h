#pragma once
// The release side of the signatures: the key pair and the signature of a file.
// Failures throw platform::Error.
#include <QByteArray>
#include <QString>

namespace updater::signing {

struct KeyPair {
    QByteArray privatePem; // PKCS#8 PEM, unencrypted: keep it private
    QString publicKey;     // base64 of the DER public key, the installation's setting
};

KeyPair generateKeyPair();

// The raw 64-byte Ed25519 signature of the whole file, with the PEM private key.
QByteArray signFile(const QString& file, const QByteArray& privatePem);

} // namespace updater::signing
