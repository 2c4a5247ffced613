#include "modules/concessionaires/CriptaStringa.h"

#include "modules/concessionaires/CRijndael.h"

namespace torconcessionari {

namespace {

// The characters as they lie in memory: two bytes each, low byte first.
QByteArray utf16LittleEndian(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

QString CriptaStringa(const QString& testo, const QString& chiave)
{
    CRijndael cipher;
    // An empty key still has storage: it is used as 32 zero bytes.
    QByteArray password = utf16LittleEndian(chiave);
    if (password.isNull())
        password = QByteArray("");
    return QString::fromLatin1(cipher.EncryptData(utf16LittleEndian(testo), password).toHex().toUpper());
}

} // namespace torconcessionari
