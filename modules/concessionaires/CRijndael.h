#pragma once
// The Rijndael block cipher with 128, 192 or 256-bit blocks and keys (for a
// 128-bit block, the AES of FIPS-197), and on top of it a data encryption of
// byte arrays of any length under a password: Rijndael-256 (256-bit block and
// key), electronic code book, the length in front. Private to the library; the
// concessionaire form's string encryption is its only user.
#include <QByteArray>

#include <array>
#include <cstdint>

namespace torconcessionari {

class CRijndael {
public:
    // Builds the arithmetic tables; runs before gkey.
    void gentables();
    // Block and key lengths in 32-bit words (4, 6 or 8); KEY holds 4 * nk bytes
    // from index 0. Other lengths, or a shorter key, are refused (false).
    bool gkey(int nb, int nk, const QByteArray& KEY);
    // One block (4 * Nb bytes from index 0) in place; false when buff is shorter.
    bool Encrypt(QByteArray& buff) const;
    bool Decrypt(QByteArray& buff) const;

    // The message framed (its length as 4 little-endian bytes, the message,
    // zeros to a multiple of 32) and encrypted block by block. Only the first 32
    // password bytes count. An empty message, or a password without storage (a
    // null array), gives an empty result.
    QByteArray EncryptData(const QByteArray& bytMessage, const QByteArray& bytPassword);
    // The message back; an empty result when the input is empty or not a whole
    // number of blocks, or when the stored length is below 1 or above the frame.
    QByteArray DecryptData(const QByteArray& bytIn, const QByteArray& bytPassword);

private:
    using Word = std::uint32_t;
    static constexpr int kMaxWords = 120;

    std::uint8_t MultiplyGF(std::uint8_t a, std::uint8_t b) const;
    Word SubWord(Word w) const;
    Word InvMixColumn(Word w) const;
    bool cryptBlock(QByteArray& buff, bool encrypting) const;
    void setPasswordKey(const QByteArray& bytPassword);

    // Arithmetic tables.
    std::array<std::uint8_t, 256> m_power{};
    std::array<std::uint8_t, 256> m_log{};
    std::array<std::uint8_t, 256> m_sbox{};
    std::array<std::uint8_t, 256> m_inverseSbox{};
    std::array<std::uint8_t, 30> m_roundConstant{};
    std::array<Word, 256> m_forwardTable{};
    std::array<Word, 256> m_inverseTable{};

    // Key state.
    int m_nb = 0;
    int m_nk = 0;
    int m_nr = 0;
    std::array<int, 24> m_encryptColumns{};
    std::array<int, 24> m_decryptColumns{};
    std::array<Word, kMaxWords> m_encryptKey{};
    std::array<Word, kMaxWords> m_decryptKey{};
};

} // namespace torconcessionari
