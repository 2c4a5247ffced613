/*
 * Builds, checks and wipes 256-bit keys: generate fills 32 bytes from OpenSSL's generator, the
 * constructor rejects any other size, and the destructor clears the bytes when the key goes.
 */
#include "platform/secrets/SecretKey.h"

#include "platform/errors/Error.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace platform::secrets {

SecretKey SecretKey::generate()
{
    QByteArray bytes(kBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), kBytes) != 1)
        throw platform::Error(platform::Error::InvalidProcedureCall,
                              QStringLiteral("Il generatore casuale del sistema non risponde: chiave non creata."));
    return SecretKey(std::move(bytes));
}

SecretKey::SecretKey(QByteArray bytes) : m_bytes(std::move(bytes))
{
    if (m_bytes.size() != kBytes)
        throw platform::Error(platform::Error::InvalidProcedureCall,
                              QStringLiteral("La chiave deve essere di %1 byte.").arg(kBytes));
    // Stops the bytes being shared with the caller's array, so the destructor's wipe touches only
    // the key's own storage.
    m_bytes.detach();
}

SecretKey::~SecretKey()
{
    // Only the last holder of the shared bytes wipes them.
    if (!m_bytes.isDetached())
        return;
    OPENSSL_cleanse(m_bytes.data(), size_t(m_bytes.size()));
}

} // namespace platform::secrets
