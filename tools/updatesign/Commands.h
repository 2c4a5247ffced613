#pragma once
// The commands of updatesign; each returns the program's exit code:
// 0 done (verify: the signature is valid), 1 verify: not valid, 2 usage or I/O.
#include <QString>
#include <QStringList>

namespace updatesign {

enum ExitCode { Done = 0, NotValid = 1, Failed = 2 };

// Writes <folder>/private.pem (mode 0600, never over an existing one) and
// <folder>/public.key (the public key line), and prints the line.
int keygen(const QString& folder);
// Writes <file>.sig beside each file.
int sign(const QString& privateKeyFile, const QStringList& files);
// Writes <list>.stamp, the release number and the list's SHA-256 on one line, and
// <list>.archivi, the same line followed by the SHA-256 and path of every archive
// (*.zip) below the list's folder, and signs both (<list>.stamp.sig,
// <list>.archivi.sig); the list and the archives themselves are signed with `sign`.
int stamp(const QString& privateKeyFile, const QString& listFile, const QString& release);
// Checks <file> against <file>.sig with the public key line.
int verify(const QString& publicKey, const QString& file);

} // namespace updatesign
