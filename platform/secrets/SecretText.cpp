/*
 * Encrypts and decrypts text secrets with AES-256-GCM through OpenSSL's EVP interface, and sizes
 * their stored form. encryptSecret fills one buffer with a fresh nonce, the ciphertext and the
 * tag, then writes its base64 behind the prefix; decryptSecret splits the same buffer back into
 * those three parts. Both feed the prefix in as additional authenticated data, so the prefix is
 * bound to the sealed bytes. storedLength and maxPlainBytes give the size relation between a
 * secret and its stored text without encrypting anything.
 */
#include "platform/secrets/SecretText.h"

#include "platform/errors/Error.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

namespace platform::secrets {

namespace {

constexpr auto kPrefix = "aes256gcm$";
// The length of kPrefix; it must change with it, since it both skips the prefix and gives the AAD
// length.
constexpr int kPrefixLength = 10;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

// Frees the OpenSSL context on every way out, the throws below included.
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using ContextPtr = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

const unsigned char* bytesOf(const QByteArray& array)
{
    return reinterpret_cast<const unsigned char*>(array.constData());
}

unsigned char* bytesOf(QByteArray& array)
{
    return reinterpret_cast<unsigned char*>(array.data());
}

platform::Error unreadable()
{
    return platform::Error(platform::Error::InvalidProcedureCall,
                           QStringLiteral("La password cifrata non si può leggere: è danneggiata o è stata "
                                          "cifrata con la chiave di un'altra installazione."));
}

platform::Error cipherFailure()
{
    return platform::Error(platform::Error::InvalidProcedureCall,
                           QStringLiteral("La cifratura della password non è riuscita."));
}

// The prefix is authenticated with the ciphertext.
bool addPrefixAsAad(EVP_CIPHER_CTX* context, bool encrypting)
{
    int ignored = 0;
    const auto* aad = reinterpret_cast<const unsigned char*>(kPrefix);
    // A null output buffer makes the update take the bytes as AAD only, producing no ciphertext.
    return encrypting ? EVP_EncryptUpdate(context, nullptr, &ignored, aad, kPrefixLength) == 1
                      : EVP_DecryptUpdate(context, nullptr, &ignored, aad, kPrefixLength) == 1;
}

} // namespace

bool isEncrypted(const QString& stored)
{
    return stored.startsWith(QLatin1String(kPrefix));
}

QString encryptSecret(const QString& plain, const SecretKey& key)
{
    const QByteArray text = plain.toUtf8();
    // One buffer laid out as nonce, ciphertext, tag; GCM's ciphertext is as long as the text, so
    // the sizes add up exactly.
    QByteArray sealed(kNonceBytes + text.size() + kTagBytes, Qt::Uninitialized);
    unsigned char* nonce = bytesOf(sealed);
    unsigned char* body = nonce + kNonceBytes;
    if (RAND_bytes(nonce, kNonceBytes) != 1)
        throw cipherFailure();

    ContextPtr context(EVP_CIPHER_CTX_new());
    int written = 0;
    int final = 0;
    // Any failing step throws; the tag can only be read after Final and is written straight after
    // the ciphertext.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1
        || !addPrefixAsAad(context.get(), true)
        || EVP_EncryptUpdate(context.get(), body, &written, bytesOf(text), int(text.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), body + written, &final) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, body + text.size()) != 1)
        throw cipherFailure();
    return QLatin1String(kPrefix) + QString::fromLatin1(sealed.toBase64());
}

QString decryptSecret(const QString& stored, const SecretKey& key)
{
    if (!isEncrypted(stored))
        return stored;
    // Invalid base64 fails here rather than decoding partially.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefixLength).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Fewer than 28 bytes cannot hold nonce and tag; an empty secret seals to exactly 28 bytes and
    // is allowed.
    if (!decoded || decoded.decoded.size() < kNonceBytes + kTagBytes)
        throw unreadable();
    QByteArray sealed = decoded.decoded;
    const int textBytes = int(sealed.size()) - kNonceBytes - kTagBytes;
    unsigned char* nonce = bytesOf(sealed);
    unsigned char* body = nonce + kNonceBytes;
    unsigned char* tag = body + textBytes;

    QByteArray text(textBytes, Qt::Uninitialized);
    ContextPtr context(EVP_CIPHER_CTX_new());
    int written = 0;
    int final = 0;
    // The expected tag must be set before Final, which fails when the tag, the prefix or the
    // ciphertext do not match.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1
        || !addPrefixAsAad(context.get(), false)
        || EVP_DecryptUpdate(context.get(), bytesOf(text), &written, body, textBytes) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) != 1
        || EVP_DecryptFinal_ex(context.get(), bytesOf(text) + written, &final) != 1)
        throw unreadable();
    return QString::fromUtf8(text);
}

int storedLength(int plainBytes)
{
    // Base64 rounds up to whole groups of four: for 7 bytes, 12+7+16 = 35 sealed bytes give 4*12 =
    // 48 characters, 58 with the prefix.
    return kPrefixLength + 4 * ((kNonceBytes + plainBytes + kTagBytes + 2) / 3);
}

int maxPlainBytes(int storedChars)
{
    // Counts whole base64 groups of three bytes each: 255 characters give 245/4 = 61 groups, 183
    // bytes, less 28 leaves 155. Ten characters give a negative count, so 0.
    const int sealedBytes = (storedChars - kPrefixLength) / 4 * 3;
    return std::max(0, sealedBytes - kNonceBytes - kTagBytes);
}

} // namespace platform::secrets
