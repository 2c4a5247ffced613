/*
 * Implements the four updatesign commands on top of the signing library. keygen writes a new key
 * pair, sign writes a detached signature beside each file, stamp hashes a release list and the
 * archives below it into two statements and signs both, and verify checks one signature. Each
 * returns an ExitCode. A failure prints one line to stderr through failed() before returning
 * Failed, and writeFile and archivesBeside print their own message, so callers only return Failed.
 */
#include "tools/updatesign/Commands.h"

#include "updater/signing/ArchivesStatement.h"
#include "updater/signing/ReleaseSigner.h"
#include "updater/signing/ReleaseStatement.h"
#include "updater/signing/SignatureCheck.h"

#include "platform/paths/WholeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <optional>

namespace updatesign {

namespace {

// Returns Failed every time, so callers can write return failed(...).
int failed(const QString& message)
{
    QTextStream(stderr) << "updatesign: " << message << Qt::endl;
    return Failed;
}

// Replaces the file whole; false, after the message, when it cannot.
bool writeFile(const QString& file, const QByteArray& content)
{
    QString why;
    if (!platform::paths::writeWholeFile(file, content, &why)) {
        failed(QStringLiteral("cannot write %1 (%2)").arg(file, why));
        return false;
    }
    return true;
}

// Every archive below the list's folder, by its path there, with its SHA-256;
// nullopt, after the message, when one cannot be read.
std::optional<QMap<QString, QByteArray>> archivesBeside(const QString& listFile)
{
    // Paths are relative to the list's folder: list /r/live.tor and archive /r/bin/a.zip give
    // bin/a.zip.
    const QDir folder = QFileInfo(listFile).absoluteDir();
    QMap<QString, QByteArray> archives;
    // Hidden archives and archives in subfolders are counted too. The QMap keeps them sorted by
    // relative path.
    QDirIterator it(folder.path(), {QStringLiteral("*.zip")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString archive = it.next();
        const QByteArray hash = updater::signing::fileSha256(archive);
        // An empty hash means the archive could not be read, and the first such archive ends the
        // listing.
        if (hash.isEmpty()) {
            failed(QStringLiteral("cannot read %1").arg(archive));
            return std::nullopt;
        }
        archives.insert(folder.relativeFilePath(archive), hash);
    }
    return archives;
}

} // namespace

int keygen(const QString& folder)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return failed(QStringLiteral("cannot create %1").arg(folder));
    const QString privateKey = QDir(folder).filePath(QStringLiteral("private.pem"));
    const QString publicKey = QDir(folder).filePath(QStringLiteral("public.key"));
    const QFileInfo existing(privateKey);
    // isSymLink catches a dangling link, which exists() reports as absent.
    if (existing.exists() || existing.isSymLink()) // never over a key already made
        return failed(
            QStringLiteral("cannot create %1 (%2)").arg(privateKey, QString::fromLocal8Bit(std::strerror(EEXIST))));
    const updater::signing::KeyPair pair = updater::signing::generateKeyPair();

    // Both written whole or neither: a disk that fills leaves no cut key behind to
    // stop the next keygen. The private key is its owner's alone from creation on.
    QString why;
    // Written whole: when the write fails, the full-disk test expects no file to remain in the
    // folder.
    if (!platform::paths::writeWholeFile(privateKey, pair.privatePem, &why, platform::paths::DataAccess{}))
        return failed(QStringLiteral("cannot write %1 (%2)").arg(privateKey, why));
    // The public key is written as one Latin-1 line with a newline. If that write fails, the
    // private key already written is removed, so the existence check above does not refuse the
    // next keygen.
    if (!writeFile(publicKey, pair.publicKey.toLatin1() + '\n')) {
        QFile::remove(privateKey);
        return Failed;
    }

    // The same line, without the file's newline, goes to stdout.
    QTextStream(stdout) << pair.publicKey << Qt::endl;
    return Done;
}

int sign(const QString& privateKeyFile, const QStringList& files)
{
    // The key is read once and used for every file.
    QFile keyFile(privateKeyFile);
    if (!keyFile.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("cannot read %1 (%2)").arg(privateKeyFile, keyFile.errorString()));
    const QByteArray pem = keyFile.readAll();
    // Files are signed in order. The first failed write stops the loop, and the signatures already
    // written stay.
    for (const QString& file : files) {
        const QByteArray signature = updater::signing::signFile(file, pem);
        if (!writeFile(file + QStringLiteral(".sig"), signature))
            return Failed;
    }
    return Done;
}

int stamp(const QString& privateKeyFile, const QString& listFile, const QString& release)
{
    // The regex allows only 1 to 19 plain digits, and these always fit in quint64; "+3", " 4",
    // "1a", an empty string and a 20-digit number all fail.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,19}$"));
    bool ok = false;
    const quint64 number = release.toULongLong(&ok);
    if (!ok || !digits.match(release).hasMatch())
        return failed(QStringLiteral("the release number must be digits only, not \"%1\"").arg(release));
    // The list is hashed and the archives are listed before anything is written, so either failure
    // leaves no stamp or archives file.
    const QByteArray hash = updater::signing::fileSha256(listFile);
    if (hash.isEmpty())
        return failed(QStringLiteral("cannot read %1").arg(listFile));
    const std::optional<QMap<QString, QByteArray>> archives = archivesBeside(listFile);
    if (!archives)
        return Failed;
    // The stamp keeps the one line every installed updater reads; the archives
    // follow the same line in a file of their own.
    const updater::signing::ReleaseStatement statement{number, hash};
    const QString stampFile = listFile + QStringLiteral(".stamp");
    const QString archivesFile = listFile + QStringLiteral(".archivi");
    // The stamp is written first. If the archives file then cannot be written, the stamp stays
    // without a signature.
    if (!writeFile(stampFile, updater::signing::statementText(statement))
        || !writeFile(archivesFile, updater::signing::archivesText({statement, *archives})))
        return Failed;
    // The private key is first read here, after both files are written. A key that cannot be read
    // leaves them unsigned and returns Failed.
    return sign(privateKeyFile, {stampFile, archivesFile});
}

int verify(const QString& publicKey, const QString& file)
{
    using updater::signing::Verification;
    const Verification result = updater::signing::verifyFile(file, publicKey);
    // Verified prints OK and exits 0. Invalid, a signature that does not match, exits 1. A bad key
    // or an unreadable file or signature falls through to failed() and exits 2.
    switch (result.status) {
    case Verification::Verified:
        QTextStream(stdout) << file << ": OK" << Qt::endl;
        return Done;
    case Verification::Invalid:
        QTextStream(stderr) << "updatesign: " << result.reason << Qt::endl;
        return NotValid;
    case Verification::BadKey:
    case Verification::Unreadable:
        break;
    }
    return failed(result.reason);
}

} // namespace updatesign
