/*
 * Decides whether the update batch may run. When an installed file resolves to the batch path, the
 * SHA-256 of its content is remembered; at the finish the batch runs only if its current content
 * hashes the same. noteInstalled must come after each file is written and before runIfDelivered.
 * Both runIfDelivered and forget clear the remembered hash, so it covers one run only.
 */
#include "updater/stages/UpdateBatch.h"

#include "platform/paths/Paths.h"
#include "platform/process/Process.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBatch, "brixola.updatestages.batch")

namespace updater::stages {

namespace {

// nullopt only when the file cannot be opened; an empty readable file gives an empty array.
std::optional<QByteArray> contentOf(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return in.readAll();
}

QByteArray digestOf(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256);
}

} // namespace

QString shellQuoted(const QString& text)
{
    // Wraps the text in single quotes and turns each inner quote into '\'' (close, escaped quote,
    // reopen): it's becomes 'it'\''s'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\'');
}

UpdateBatch::UpdateBatch(const QString& programFolder)
    : m_folder(programFolder)
{
}

QString UpdateBatch::path() const
{
    return platform::paths::resolve(m_folder, QStringLiteral("temp/aggiorna.bat"));
}

void UpdateBatch::noteInstalled(const QString& file)
{
    // Canonical paths are compared, so a link or a differently spelled path to the batch still
    // matches. canonicalFilePath is empty for a file that does not exist, and such a file is
    // skipped.
    const QString installed = QFileInfo(file).canonicalFilePath();
    if (installed.isEmpty() || installed != QFileInfo(path()).canonicalFilePath())
        return;
    if (const auto content = contentOf(installed))
        m_digest = digestOf(*content);
}

bool UpdateBatch::runIfDelivered()
{
    const QString batch = path();
    const auto content = contentOf(batch);
    // Running needs all of these: a hash noted in this run, a readable file, and non-empty content
    // with that same SHA-256.
    const bool delivered = m_digest && content && !content->isEmpty() && digestOf(*content) == *m_digest;
    // The hash is cleared whatever follows, so a second call without a new noteInstalled never
    // runs the batch.
    m_digest.reset();
    if (!delivered) {
        if (content)
            qCWarning(lcBatch) << batch << "was not delivered by this update as it is now: not run";
        return false;
    }
    QFile out(batch);
    const QString temp = QFileInfo(batch).absolutePath() + QLatin1Char('/');
    // A newline goes first when the script does not end with one, so the removal line is not
    // joined to its last command. For temp folder /opt/p/temp the line is: rm -f --
    // '/opt/p/temp/'*.bat. The glob stays outside the quotes so the shell expands it.
    const QByteArray last = QByteArray(content->endsWith('\n') ? "" : "\n") + "rm -f -- "
        + shellQuoted(temp).toUtf8() + "*.bat\n";
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append) || out.write(last) != last.size()) {
        qCWarning(lcBatch) << "cannot append to" << batch << out.errorString();
        return false;
    }
    out.close();
    return platform::process::startDetached(QStringLiteral("/bin/sh"), {batch}, m_folder);
}

} // namespace updater::stages
