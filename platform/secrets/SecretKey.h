#pragma once
// A 256-bit key held in memory only as long as it is needed: its bytes are
// wiped when it goes.
#include <QByteArray>

namespace platform::secrets {

class SecretKey {
public:
    static constexpr int kBytes = 32;

    // Fresh random bytes from the system's generator.
    static SecretKey generate();
    // Throws platform::Error unless bytes holds exactly kBytes bytes.
    explicit SecretKey(QByteArray bytes);
    SecretKey(const SecretKey& other) = default;
    SecretKey& operator=(const SecretKey& other) = default;
    ~SecretKey();

    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(m_bytes.constData()); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace platform::secrets
