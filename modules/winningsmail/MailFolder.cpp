/*
 * Prepares the per-user folder that holds one winning's documents while its mail goes out.
 * mailFolder gives the folder, emptyMailFolder clears it, mailFileName gives each copy a plain
 * name unique within one gather, and gatherDocuments copies the customer's documents, then the
 * winning's attachments. copyDocument sorts each document into copied, left out or failed, and the
 * caller decides from the failed list whether to send.
 */
#include "modules/winningsmail/MailFolder.h"

#include "frame/CopiaDocumento.h"
#include "modules/winningsmail/MailQueries.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

namespace toremail {

namespace {

// E.g. "a/b..c" gives "a_b..c", then "a_b._c"; ".pdf" starts with "." and becomes "_.pdf".
QString plainName(QString name)
{
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("._"));
    // A name starting with "." is hidden: listings, the mailer's among them, pass it over.
    if (!platform::paths::isPlainName(name) || name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    return name;
}

enum class Copy { Made, LeftOut, Failed };

// Copies a stored document to the folder under the name; why a copy failed goes to `failure`.
Copy copyDocument(const QString& programFolder, const QString& storedPath, const QString& target,
                  const platform::paths::DataAccess& access, QString& failure)
{
    // A stored path that cannot be resolved, or that is not a file, is left out rather than
    // failed; only a copy that goes wrong is a failure.
    QString source;
    try {
        source = frame::documentFile(programFolder, storedPath);
    } catch (const platform::Error&) {
        return Copy::LeftOut;
    }
    if (!QFileInfo(source).isFile())
        return Copy::LeftOut;
    // Removes any earlier file of that name first.
    QFile::remove(target);
    try {
        frame::copyWhole(source, target, access);
    } catch (const platform::Error& e) {
        failure = e.description();
        return Copy::Failed;
    }
    return Copy::Made;
}

} // namespace

QString mailFolder()
{
    return platform::paths::privateTempFolder(QStringLiteral("Email"));
}

bool emptyMailFolder(const QString& folder)
{
    // An empty folder name gives false, which mailWinning treats as a failure.
    if (folder.isEmpty())
        return false;
    bool emptied = true;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files)
        emptied = QFile::remove(file.absoluteFilePath()) && emptied;
    return emptied;
}

QString mailFileName(const QString& stem, const QString& storedPath, QSet<QString>& taken)
{
    // "scan.pdf" gives ".pdf", "photo.jpeg" gives ".peg"; if "t12carta.pdf" is taken, stem
    // "T12Carta" gets "T12Carta_2.pdf".
    const QString extension = QLatin1Char('.') + storedPath.right(3);
    QString name = plainName(stem + extension);
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = plainName(stem + QStringLiteral("_%1").arg(n) + extension);
    taken.insert(name.toLower());
    return name;
}

GatheredDocuments gatherDocuments(platform::host::Applicazione& host, const QString& folder, const QVariant& winningId,
                                  const QString& customerCode, const QString& ticket)
{
    const QString programFolder = host.percorso();
    const platform::paths::DataAccess access = platform::paths::dataAccessOf(programFolder);
    // One set for both loops, so a customer document and an attachment cannot share a name.
    QSet<QString> taken;
    GatheredDocuments gathered;
    const auto gather = [&](const QString& stem, const QString& storedPath) {
        const QString name = mailFileName(stem, storedPath, taken);
        QString failure;
        switch (copyDocument(programFolder, storedPath, QDir(folder).filePath(name), access, failure)) {
        case Copy::Made:
            gathered.copied << name;
            break;
        case Copy::LeftOut:
            gathered.leftOut << storedPath;
            break;
        case Copy::Failed:
            gathered.notCopied << failure;
            break;
        }
    };
    // Customer documents come first, named by customer code and record id.
    for (auto documents = MailQueries::customerDocuments(host, customerCode); !documents->eof(); documents->moveNext())
        gather(documents->text(QStringLiteral("CodCliente")) + documents->text(QStringLiteral("id")),
               documents->text(QStringLiteral("percorso")));
    // Attachments are named by ticket and document type; two of the same type get "_2", "_3", ...
    for (auto attachments = MailQueries::winningAttachments(host, winningId); !attachments->eof(); attachments->moveNext())
        gather(ticket + attachments->text(QStringLiteral("TipoDocumento")), attachments->text(QStringLiteral("percorso")));
    return gathered;
}

} // namespace toremail
