/*
 * Checks a file against a detached Ed25519 signature in a fixed order: the key text, then the
 * signature file and its length, then the file itself, then the signature. The first step that
 * fails sets the status and an Italian reason, so a bad key is reported even when both files are
 * missing.
 */
#include "updater/signing/SignatureCheck.h"
#include "updater/signing/MappedFile.h"
#include "updater/signing/OpenSslHandles.h"

#include <QByteArray>

#include <openssl/err.h>
#include <openssl/x509.h>

namespace updater::signing {

namespace {

Verification notVerified(Verification::Status status, const QString& reason)
{
    return {status, reason};
}

KeyPtr parsePublicKey(const QString& text, QString& reason)
{
    // Spaces and line ends around the text are trimmed; any other non-base64 character aborts the
    // decoding.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& der = decoded.decoded;
    if (!decoded || der.isEmpty()) {
        reason = QStringLiteral("la chiave pubblica non è un testo base64");
        return {};
    }
    const auto* begin = reinterpret_cast<const unsigned char*>(der.constData());
    const unsigned char* end = begin;
    KeyPtr key(d2i_PUBKEY(nullptr, &end, long(der.size())));
    // The queue is emptied whatever the outcome; the reason text carries the failure.
    ERR_clear_error();
    // d2i_PUBKEY has moved end past the parsed key, so any byte left after it makes the key
    // refused, as does a valid key of another type.
    if (!key || end != begin + der.size() || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        reason = QStringLiteral("la chiave pubblica non è una chiave Ed25519");
        return {};
    }
    return key;
}

bool signatureMatches(EVP_PKEY* key, const MappedFile& data, const QByteArray& signature)
{
    const DigestContextPtr context(EVP_MD_CTX_new());
    // EVP_DigestVerify checks the whole message in one call and returns 1 only for a match; any
    // other result, or a missing context, counts as no match.
    const bool valid = context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            std::size_t(signature.size()), data.bytes(), data.size())
            == 1;
    ERR_clear_error();
    return valid;
}

} // namespace

Verification verifyFile(const QString& file, const QString& signatureFile, const QString& publicKey)
{
    QString reason;
    const KeyPtr key = parsePublicKey(publicKey, reason);
    if (!key)
        return notVerified(Verification::BadKey, reason);

    QFile signatureSource(signatureFile);
    if (!signatureSource.open(QIODevice::ReadOnly)) {
        return notVerified(Verification::Unreadable, QStringLiteral("impossibile leggere la firma %1 (%2)")
                                                         .arg(signatureFile, signatureSource.errorString()));
    }
    // One byte more than a signature is enough to tell a wrong length.
    const QByteArray signature = signatureSource.read(kSignatureSize + 1);
    // Reading up to 65 bytes makes a 63-, 65- or 0-byte signature fail in the same way.
    if (signature.size() != kSignatureSize) {
        return notVerified(Verification::Invalid, QStringLiteral("la firma %1 non è di %2 byte")
                                                      .arg(signatureFile)
                                                      .arg(kSignatureSize));
    }

    const MappedFile data(file);
    if (!data.isOpen()) {
        return notVerified(Verification::Unreadable,
                           QStringLiteral("impossibile leggere %1 (%2)").arg(file, data.errorString()));
    }
    if (!signatureMatches(key.get(), data, signature)) {
        return notVerified(Verification::Invalid,
                           QStringLiteral("la firma di %1 non corrisponde al file o alla chiave").arg(file));
    }
    return {Verification::Verified, {}};
}

Verification verifyFile(const QString& file, const QString& publicKey)
{
    // For "Aggiornamenti.txt" the signature read is "Aggiornamenti.txt.sig".
    return verifyFile(file, file + QStringLiteral(".sig"), publicKey);
}

} // namespace updater::signing
