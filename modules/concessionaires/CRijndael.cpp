/*
 * Implements Rijndael over GF(2^8) with lookup tables. gentables builds the power and log tables,
 * the S-box and its inverse, the round constants and two column tables. gkey then expands a key
 * into encryption and decryption round keys and the column shifts for the block size. cryptBlock
 * runs one block in either direction from that shared state. EncryptData and DecryptData rebuild
 * tables and key from the password on each call, then process a length-prefixed, zero-padded frame
 * one 32-byte block at a time. gentables must run before gkey, and Encrypt and Decrypt refuse
 * while m_nb is still 0.
 */
#include "modules/concessionaires/CRijndael.h"

#include <algorithm>

namespace torconcessionari {

namespace {

using Byte = std::uint8_t;
using Word = std::uint32_t;

constexpr int kDataWords = 8;       // EncryptData/DecryptData: 256-bit block and key
constexpr int kDataBlock = 4 * kDataWords;

// Multiplies by x: shift left, and when the top bit falls out reduce with 0x1B; e.g. 0x80 gives
// 0x1B.
Byte XTime(Byte a)
{
    return Byte((a << 1) ^ ((a & 0x80) ? 0x1B : 0x00));
}

Byte RotateByteLeft(Byte x, int n)
{
    return Byte((x << n) | (x >> (8 - n)));
}

// Zero is handled apart because shifting a 32-bit word by 32 is undefined in C++.
Word RotateWordLeft(Word x, int bits)
{
    return bits == 0 ? x : Word((x << bits) | (x >> (32 - bits)));
}

// Little-endian: bytes 01 02 03 04 pack to 0x04030201; UnpackWordAt and byteOf read them back the
// same way.
Word PackWordAt(const Byte* b)
{
    return Word(b[0]) | (Word(b[1]) << 8) | (Word(b[2]) << 16) | (Word(b[3]) << 24);
}

void UnpackWordAt(Word w, Byte* b)
{
    for (int i = 0; i < 4; ++i)
        b[i] = Byte(w >> (8 * i));
}

Byte byteOf(Word w, int index)
{
    return Byte(w >> (8 * index));
}

const Byte* bytesOf(const QByteArray& array)
{
    return reinterpret_cast<const Byte*>(array.constData());
}

Byte* bytesOf(QByteArray& array)
{
    return reinterpret_cast<Byte*>(array.data());
}

} // namespace

void CRijndael::gentables()
{
    // m_power[i] is 3^i: each step adds XTime(p) to p, i.e. multiplies by x + 1.
    m_power[0] = 1;
    m_power[1] = 3;
    for (int i = 2; i < 256; ++i)
        m_power[i] = Byte(m_power[i - 1] ^ XTime(m_power[i - 1]));
    // m_log[1] keeps 0 from the fill (1 = 3^0 = 3^255); m_log[0] is never read, since MultiplyGF
    // and the S-box loop skip 0.
    m_log.fill(0);
    for (int i = 1; i < 255; ++i)
        m_log[m_power[i]] = Byte(i);

    m_sbox[0] = 0x63;
    m_inverseSbox[0x63] = 0;
    for (int x = 1; x < 256; ++x) {
        // The inverse of x is 3^(255 - log x); for x = 1 it is m_power[255] = 1.
        const Byte y = m_power[255 - m_log[x]];
        const Byte s = Byte(y ^ RotateByteLeft(y, 1) ^ RotateByteLeft(y, 2) ^ RotateByteLeft(y, 3)
                            ^ RotateByteLeft(y, 4) ^ 0x63);
        m_sbox[x] = s;
        m_inverseSbox[s] = Byte(x);
    }

    // 30 constants cover the most gkey uses: nb = 8, nk = 4 gives 120 words and one constant for
    // each i = 4, 8, ..., 116, 29 in all.
    m_roundConstant[0] = 1;
    for (std::size_t i = 1; i < m_roundConstant.size(); ++i)
        m_roundConstant[i] = XTime(m_roundConstant[i - 1]);

    // Each entry is the mixed column of one substituted byte in row 0; cryptBlock reuses it for
    // rows 1 to 3 rotated by 8 bits per row.
    for (int x = 0; x < 256; ++x) {
        const Byte s = m_sbox[x];
        const Byte forward[4] = {MultiplyGF(2, s), s, s, MultiplyGF(3, s)};
        m_forwardTable[x] = PackWordAt(forward);
        const Byte r = m_inverseSbox[x];
        const Byte inverse[4] = {MultiplyGF(0x0E, r), MultiplyGF(0x09, r), MultiplyGF(0x0D, r), MultiplyGF(0x0B, r)};
        m_inverseTable[x] = PackWordAt(inverse);
    }
}

Byte CRijndael::MultiplyGF(Byte a, Byte b) const
{
    // Logs add modulo 255; e.g. 3 * 3 = m_power[2] = 5. A zero factor gives 0.
    return (a && b) ? m_power[(m_log[a] + m_log[b]) % 255] : Byte(0);
}

Word CRijndael::SubWord(Word w) const
{
    Word out = 0;
    for (int i = 0; i < 4; ++i)
        out |= Word(m_sbox[byteOf(w, i)]) << (8 * i);
    return out;
}

// Row r of the result: the column times row r of the inverse MixColumns matrix.
Word CRijndael::InvMixColumn(Word w) const
{
    static constexpr Byte coefficients[4] = {0x0E, 0x0B, 0x0D, 0x09};
    Byte b[4];
    for (int row = 0; row < 4; ++row) {
        b[row] = 0;
        for (int k = 0; k < 4; ++k)
            b[row] ^= MultiplyGF(coefficients[(k - row + 4) % 4], byteOf(w, k));
    }
    return PackWordAt(b);
}

bool CRijndael::gkey(int nb, int nk, const QByteArray& KEY)
{
    const auto supported = [](int n) { return n == 4 || n == 6 || n == 8; };
    // Checked before any state changes, so a refused call keeps the previous key.
    if (!supported(nb) || !supported(nk) || KEY.size() < 4 * nk)
        return false;
    m_nb = nb;
    m_nk = nk;
    // 10, 12 or 14 rounds by the larger length; nb = 4, nk = 6 gives 12.
    m_nr = std::max(nb, nk) + 6;

    // Entry 3j + k - 1 names the column whose row-k byte lands in column j: for nb = 4, column 0
    // takes rows 1 to 3 from columns 1, 2, 3 when encrypting and from 3, 2, 1 when decrypting.
    const int offsets[4] = {0, 1, nb == 8 ? 3 : 2, nb == 8 ? 4 : 3};
    for (int j = 0; j < nb; ++j) {
        for (int k = 1; k <= 3; ++k) {
            m_encryptColumns[3 * j + k - 1] = (j + offsets[k]) % nb;
            m_decryptColumns[3 * j + k - 1] = (nb + j - offsets[k]) % nb;
        }
    }

    const int words = nb * (m_nr + 1);
    for (int i = 0; i < nk; ++i)
        m_encryptKey[i] = PackWordAt(bytesOf(KEY) + 4 * i);
    // Every nk-th word is rotated one byte, substituted and XORed with the next constant; with nk
    // = 8 the word at i % 8 == 4 is also substituted.
    for (int i = nk, round = 0; i < words; ++i) {
        Word t = m_encryptKey[i - 1];
        if (i % nk == 0)
            t = SubWord(RotateWordLeft(t, 24)) ^ m_roundConstant[round++];
        else if (nk > 6 && i % nk == 4)
            t = SubWord(t);
        m_encryptKey[i] = m_encryptKey[i - nk] ^ t;
    }

    // Decryption uses the round keys in reverse order; the middle ones go through InvMixColumn so
    // that the same table-lookup round works with the inverse tables.
    for (int j = 0; j < nb; ++j) {
        m_decryptKey[j] = m_encryptKey[m_nr * nb + j];
        m_decryptKey[m_nr * nb + j] = m_encryptKey[j];
    }
    for (int round = 1; round < m_nr; ++round) {
        for (int j = 0; j < nb; ++j)
            m_decryptKey[round * nb + j] = InvMixColumn(m_encryptKey[(m_nr - round) * nb + j]);
    }
    return true;
}

bool CRijndael::cryptBlock(QByteArray& buff, bool encrypting) const
{
    // Bytes past 4 * nb are left untouched.
    if (m_nb == 0 || buff.size() < 4 * m_nb)
        return false;
    const auto& key = encrypting ? m_encryptKey : m_decryptKey;
    const auto& table = encrypting ? m_forwardTable : m_inverseTable;
    const auto& sbox = encrypting ? m_sbox : m_inverseSbox;
    const auto& columns = encrypting ? m_encryptColumns : m_decryptColumns;

    std::array<Word, 8> a{};
    std::array<Word, 8> y{};
    Byte* block = bytesOf(buff);
    for (int j = 0; j < m_nb; ++j)
        a[j] = PackWordAt(block + 4 * j) ^ key[j];
    int k = m_nb;
    // Each output column XORs its key word with table entries for its own row-0 byte and the
    // shifted columns' rows 1 to 3. This does substitution, shift and mix in one step; the swap
    // leaves the new state in a.
    for (int round = 1; round < m_nr; ++round) {
        for (int j = 0; j < m_nb; ++j) {
            y[j] = key[k++] ^ table[byteOf(a[j], 0)];
            for (int r = 1; r <= 3; ++r)
                y[j] ^= RotateWordLeft(table[byteOf(a[columns[3 * j + r - 1]], r)], 8 * r);
        }
        std::swap(a, y);
    }
    // The last round has no mix, so the bare S-box byte is placed in row r.
    for (int j = 0; j < m_nb; ++j) {
        y[j] = key[k++] ^ Word(sbox[byteOf(a[j], 0)]);
        for (int r = 1; r <= 3; ++r)
            y[j] ^= RotateWordLeft(Word(sbox[byteOf(a[columns[3 * j + r - 1]], r)]), 8 * r);
    }
    for (int j = 0; j < m_nb; ++j)
        UnpackWordAt(y[j], block + 4 * j);
    return true;
}

bool CRijndael::Encrypt(QByteArray& buff) const { return cryptBlock(buff, true); }
bool CRijndael::Decrypt(QByteArray& buff) const { return cryptBlock(buff, false); }

void CRijndael::setPasswordKey(const QByteArray& bytPassword)
{
    // Truncated or zero-padded to 32 bytes, so "abc" and "abc" plus 29 zeros give the same key.
    QByteArray key(kDataBlock, '\0');
    std::copy_n(bytPassword.constData(), std::min<qsizetype>(bytPassword.size(), kDataBlock), key.data());
    // The key state stays on the object for later Encrypt and Decrypt calls.
    gentables();
    gkey(kDataWords, kDataWords, key);
}

QByteArray CRijndael::EncryptData(const QByteArray& bytMessage, const QByteArray& bytPassword)
{
    // isNull, not isEmpty: an empty but allocated password acts as 32 zero bytes.
    if (bytMessage.isEmpty() || bytPassword.isNull())
        return {};
    setPasswordKey(bytPassword);

    const qsizetype length = bytMessage.size();
    // Rounded up to whole blocks: 5 bytes give 9, hence 32; 29 bytes give 33, hence 64.
    QByteArray frame((length + 4 + kDataBlock - 1) / kDataBlock * kDataBlock, '\0');
    UnpackWordAt(Word(length), bytesOf(frame));
    std::copy_n(bytMessage.constData(), length, frame.data() + 4);
    // Blocks are encrypted independently, so equal plaintext blocks give equal output.
    for (qsizetype at = 0; at < frame.size(); at += kDataBlock) {
        QByteArray block = frame.mid(at, kDataBlock);
        Encrypt(block);
        frame.replace(at, kDataBlock, block);
    }
    return frame;
}

QByteArray CRijndael::DecryptData(const QByteArray& bytIn, const QByteArray& bytPassword)
{
    const qsizetype total = bytIn.size();
    if (total == 0 || bytPassword.isNull() || total % kDataBlock != 0)
        return {};
    setPasswordKey(bytPassword);

    QByteArray frame = bytIn;
    for (qsizetype at = 0; at < total; at += kDataBlock) {
        QByteArray block = frame.mid(at, kDataBlock);
        Decrypt(block);
        frame.replace(at, kDataBlock, block);
    }
    // Signed, so a negative value from a wrong password fails the lower bound; for one block the
    // range is 1 to 28, which keeps mid inside the frame.
    const auto length = static_cast<std::int32_t>(PackWordAt(bytesOf(frame)));
    if (length < 1 || length > total - 4)
        return {};
    return frame.mid(4, length);
}

} // namespace torconcessionari
