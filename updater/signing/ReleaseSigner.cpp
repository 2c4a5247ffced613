/*
 * Makes Ed25519 key pairs, with the private key as unencrypted PEM and the public key as base64
 * DER, and signs a whole file, mapped in memory, with a PEM private key. Every failure empties
 * OpenSSL's error queue and throws platform::Error.
 */
#include "updater/signing/ReleaseSigner.h"
#include "updater/signing/MappedFile.h"
#include "updater/signing/OpenSslHandles.h"
#include "updater/signing/SignatureCheck.h"

#include "platform/errors/Error.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace updater::signing {

namespace {

[[noreturn]] void fail(int number, const QString& description)
{
    // Emptying the queue first keeps this failure's OpenSSL errors from being read by later,
    // unrelated calls.
    ERR_clear_error();
    throw platform::Error(number, description);
}

QByteArray privatePemOf(EVP_PKEY* key)
{
    const BioPtr bio(BIO_new(BIO_s_mem()));
    // With no cipher and no passphrase, the key is written in clear.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        fail(platform::Error::InvalidProcedureCall, QStringLiteral("cannot write the private key"));
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data points into the BIO's own buffer, so it is copied here, before the BIO is freed.
    return QByteArray(data, size);
}

QString publicKeyOf(EVP_PKEY* key)
{
    // The first call, given no buffer, returns the DER length; the second writes into der and
    // moves out past it.
    const int size = i2d_PUBKEY(key, nullptr);
    if (size <= 0)
        fail(platform::Error::InvalidProcedureCall, QStringLiteral("cannot write the public key"));
    QByteArray der(size, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(der.data());
    i2d_PUBKEY(key, &out);
    return QString::fromLatin1(der.toBase64());
}

// An encrypted key is refused rather than prompting on the terminal.
int noPassphrase(char*, int, int, void*)
{
    return -1;
}

KeyPtr readPrivateKey(const QByteArray& pem)
{
    const BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    KeyPtr key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr) : nullptr);
    // A key of any other type is refused, even if it reads correctly.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        fail(platform::Error::InvalidProcedureCall, QStringLiteral("not an unencrypted Ed25519 private key"));
    return key;
}

} // namespace

KeyPair generateKeyPair()
{
    const KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key)
        fail(platform::Error::InvalidProcedureCall, QStringLiteral("cannot generate an Ed25519 key"));
    return {privatePemOf(key.get()), publicKeyOf(key.get())};
}

QByteArray signFile(const QString& file, const QByteArray& privatePem)
{
    const KeyPtr key = readPrivateKey(privatePem);
    const MappedFile data(file);
    if (!data.isOpen())
        fail(platform::Error::FileNotFound, QStringLiteral("cannot read %1 (%2)").arg(file, data.errorString()));

    // size goes in as the buffer's 64 bytes and comes back as the length written, which must still
    // be 64.
    QByteArray signature(kSignatureSize, Qt::Uninitialized);
    std::size_t size = std::size_t(signature.size());
    const DigestContextPtr context(EVP_MD_CTX_new());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, data.bytes(),
                          data.size())
            != 1
        || size != std::size_t(kSignatureSize)) {
        fail(platform::Error::InvalidProcedureCall, QStringLiteral("cannot sign %1").arg(file));
    }
    return signature;
}

} // namespace updater::signing
