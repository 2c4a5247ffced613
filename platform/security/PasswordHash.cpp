/*
 * Hashes and checks operator passwords with PBKDF2-HMAC-SHA256 from Qt. hashPassword draws a
 * 16-byte salt from the system generator and joins prefix, iteration count, salt and key with '$';
 * parse reads that form back and rejects anything else, so isHashed and verifyPassword share one
 * test of a well-formed hash. verifyPassword compares derived keys for a hash and falls back to a
 * case-folded plain compare otherwise.
 */
#include "platform/security/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace platform::security {

namespace {

constexpr auto kPrefix = "pbkdf2";
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Guards against a stored value that would make a check take forever.
constexpr int kMaxIterations = 10000000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    // Case folding before derivation lets one hash accept the password in any letter case, e.g.
    // "Perché" and "PERCHÉ".
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                              password.toCaseFolded().toUtf8(), salt,
                                              iterations, kKeyBytes);
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool parse(const QString& stored, Parsed& out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Exactly four '$'-separated parts; base64 holds no '$', so a well-formed hash always splits
    // this way.
    if (parts.size() != 4 || parts[0] != QLatin1String(kPrefix))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0 || iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    // The key must be 32 bytes, the size derive makes, or it could never match.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes)
        return false;
    out.iterations = iterations;
    out.salt = salt.decoded;
    out.key = key.decoded;
    return true;
}

bool equalConstantTime(const QByteArray& a, const QByteArray& b)
{
    // After the size check every byte is visited and differences ORed together, so the time taken
    // does not depend on where the first mismatch lies.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString hashPassword(const QString& password, int iterations)
{
    // An out-of-range count falls back to the default instead of failing, so each stored hash
    // passes parse's limit.
    if (iterations <= 0 || iterations > kMaxIterations)
        iterations = kDefaultIterations;
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // Four 32-bit values fill the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          kSaltBytes / int(sizeof(quint32)));
    const QByteArray key = derive(password, salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kPrefix))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool isHashed(const QString& stored)
{
    Parsed parsed;
    return parse(stored, parsed);
}

PasswordCheck verifyPassword(const QString& typed, const QString& stored)
{
    PasswordCheck check;
    Parsed parsed;
    if (parse(stored, parsed)) {
        check.accepted = equalConstantTime(derive(typed, parsed.salt, parsed.iterations), parsed.key);
        return check;
    }
    // Not a hash: the stored text is taken as a plain password and compared after case folding.
    check.accepted = QString::compare(typed.toCaseFolded(), stored.toCaseFolded(), Qt::CaseSensitive) == 0;
    // An empty stored value matched by empty input means no password, so nothing is flagged for
    // rehashing.
    check.needsRehash = check.accepted && !stored.isEmpty();
    return check;
}

} // namespace platform::security
