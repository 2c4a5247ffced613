#pragma once
// Keys and signatures made by the openssl command, the way a release could be
// signed without our tool.
#include "tests/support/TempDirTest.h"
#include "tests/support/ToolRun.h"

#include <QString>

class SigningTest : public TempDirTest {
public:
    // A new Ed25519 private key, `name`.pem in the test folder.
    QString makeKey(const QString& name);
    // `openssl pkey -pubout -outform DER | base64 -w0` of a private key.
    QString publicKeyLine(const QString& privatePem);
    // `openssl pkeyutl -sign -rawin`: writes file.sig.
    void opensslSign(const QString& privatePem, const QString& file);
    bool opensslVerifies(const QString& privatePem, const QString& file, const QString& signature);
    // Changes one byte of a file in place.
    void flipByte(const QString& file, qint64 offset);
};
