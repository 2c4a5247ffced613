#pragma once
// The mail folder: the private per-user folder "Email" that holds one
// winning's documents while its mail goes out, and the names they get there.
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform::host {
class Applicazione;
}

namespace toremail {

// The folder (created, mode 0700); empty when it cannot be made.
QString mailFolder();
// Removes every file in the folder; false when one stays.
bool emptyMailFolder(const QString& folder);

// A copy's name: the parts joined, then "." and the last three characters of
// the stored path (all of it when shorter), made one plain file name ("/", "\",
// ":" and control characters become "_", no "..", never a hidden name: one
// that would start with "." gets "_" in front). A name already in `taken`
// (ignoring case) gets "_2", "_3", ... before its extension; the name given is
// added to `taken`.
QString mailFileName(const QString& stem, const QString& storedPath, QSet<QString>& taken);

struct GatheredDocuments {
    QStringList copied;    // the names the copies got in the folder
    QStringList leftOut;   // stored paths of documents outside Documenti/ or missing
    QStringList notCopied; // why a document that is there could not be copied (a full disk...)
};

// Copies one winning's documents into the folder: the identity documents of
// its customer (code, id) and its attachments (ticket, document type). Sources
// must lie inside Documenti/ under the program folder. A copy counts only when
// it is whole; it is its user's alone (and the hall's group's, where the
// installation has one).
GatheredDocuments gatherDocuments(platform::host::Applicazione& host, const QString& folder, const QVariant& winningId,
                            const QString& customerCode, const QString& ticket);

} // namespace toremail
