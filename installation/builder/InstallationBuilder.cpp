/*
 * Builds databases from descriptions, either as files under a program folder or into the one
 * database a connection string opens. Both paths take the ordered statement files from the
 * DescriptionTree and run them through applyFiles inside a transaction, then hash operator
 * passwords before committing. buildProgramFolder builds every file in a staging folder and only
 * then renames them into place, undoing earlier renames if one fails. buildInto removes a file it
 * created, or drops the tables it added on a server. With the upgrader, a scratch reference
 * database is built first and its structure and data are aligned onto the target.
 */
#include "installation/builder/InstallationBuilder.h"

#include "installation/builder/OperatorPasswords.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "tools/schemaupgrade/CompanyConnection.h"
#include "tools/schemaupgrade/ReferenceDataCopy.h"
#include "tools/schemaupgrade/UpgradeJob.h"
#include "platform/errors/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

namespace installation {

namespace {

// The reference description for the upgrader. Its statement files are later removed from the
// target's list because alignment has already laid them out.
const QString kReferenceStructure = QStringLiteral("Parametri/StrutturaBase.mdb");

// Opening never creates an Access file: make the empty SQLite file first.
void createEmptyFile(const QString& file)
{
    // Parent folders come first so a nested description such as "Parametri/Menu.mdb" can be
    // staged. Truncate empties any file already there.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw platform::Error(platform::Error::PathNotFound,
                              QStringLiteral("%1: %2").arg(file, f.errorString()));
}

void renameFile(const QString& from, const QString& to)
{
    std::error_code error;
    // The error_code overload reports failure instead of throwing. A failed rename thus becomes a
    // platform::Error naming the destination, the type buildProgramFolder's catch handles.
    std::filesystem::rename(from.toStdString(), to.toStdString(), error);
    if (error)
        throw platform::Error(platform::Error::PathNotFound,
                              QStringLiteral("%1: %2").arg(to, QString::fromStdString(error.message())));
}

// Best effort after a failure: the first error is the one reported.
void dropTablesNotIn(platform::db::Connection& connection, const QStringList& before)
{
    try {
        const auto& dialect = connection.dialect();
        QStringList made = dialect.tables(connection);
        // Walks the table list from its end, e.g. [a, b, c] tries c, then b, then a. Names found
        // in before, compared without case, are left alone.
        for (qsizetype i = made.size() - 1; i >= 0; --i) {
            if (before.contains(made[i], Qt::CaseInsensitive))
                continue;
            try {
                connection.executeNative(QStringLiteral("DROP TABLE ") + dialect.quoteIdentifier(made[i]));
            } catch (const platform::Error&) {
                // The other tables are still dropped; the build's own failure is reported.
            }
        }
    } catch (const platform::Error&) {
        // Clean-up after a failure: the build's own failure is the one reported.
    }
}

// Opens the file with the Access engine. Callers create the file first because opening does not
// create it.
std::shared_ptr<platform::db::Connection> openAccessFile(const QString& file)
{
    platform::db::ConnectionInfo info;
    info.engine = platform::db::Engine::Access;
    info.file = file;
    return platform::db::Connection::open(info);
}

} // namespace

InstallationBuilder::InstallationBuilder(const QString& descriptionsRoot)
    : m_tree(descriptionsRoot)
{
}

void InstallationBuilder::apply(platform::db::Connection& connection, const QString& description) const
{
    // statementFiles throws on a missing, looping or empty description before any statement runs.
    applyFiles(connection, m_tree.statementFiles(description));
}

void InstallationBuilder::applyFiles(platform::db::Connection& connection, const QStringList& files) const
{
    for (const QString& file : files) {
        for (const Statement& statement : StatementReader::read(file)) {
            try {
                connection.execute(statement.text);
            } catch (const platform::Error& e) {
                // Keeps the engine's error number but names the file relative to the root, the
                // statement's first line and its text, e.g. "M.mdb/20-bad.sql:3: ... in: CREATE
                // TABLOE n (id counter)". No later statement or file runs.
                throw platform::Error(e.number(),
                                      QStringLiteral("%1:%2: %3\n  in: %4")
                                          .arg(m_tree.relative(statement.file))
                                          .arg(statement.line)
                                          .arg(e.description(), statement.text));
            }
        }
    }
}

QStringList InstallationBuilder::buildProgramFolder(const QString& programFolder, const QString& only)
{
    QStringList descriptions;
    // An empty only means every database description in the tree.
    if (only.isEmpty()) {
        descriptions = m_tree.databases();
        if (descriptions.isEmpty())
            throw platform::Error(platform::Error::PathNotFound,
                                  QStringLiteral("%1: no database description (a folder named *.mdb)").arg(m_tree.root()));
    } else {
        if (!DescriptionTree::isDatabase(only))
            throw platform::Error(platform::Error::InvalidProcedureCall,
                                  QStringLiteral("%1 is not a database description (a folder named *.mdb)").arg(only));
        // cleanPath keeps the staged path and the final path identical for inputs such as
        // "Parametri//Menu.mdb".
        descriptions.append(QDir::cleanPath(only));
    }

    const QString target = QDir(programFolder).absolutePath();
    if (!QDir().mkpath(target))
        throw platform::Error(platform::Error::PathNotFound, QStringLiteral("%1: cannot create the folder").arg(target));
    // Same file system as the target, so the final moves are renames.
    QTemporaryDir staging(QDir(target).filePath(QStringLiteral(".brx_mkinstall-XXXXXX")));
    // QTemporaryDir deletes the folder and all it still holds when it goes out of scope. This also
    // discards any old databases set aside in it once the moves succeed.
    if (!staging.isValid())
        throw platform::Error(platform::Error::PathNotFound,
                              QStringLiteral("%1: %2").arg(target, staging.errorString()));

    for (const QString& description : descriptions) {
        const QString file = staging.filePath(description);
        createEmptyFile(file);
        auto connection = openAccessFile(file);
        // One transaction per file. A failing statement throws before commit, and at that point
        // nothing has been moved into the program folder yet.
        platform::db::Transaction transaction(*connection);
        apply(*connection, description);
        // Hashing runs inside the transaction, so no commit ever stores the plain seed passwords.
        hashOperatorPasswords(*connection);
        transaction.commit();
        connection->close();
    }

    // Into place. A database already there is first set aside in the staging
    // folder, so that a failed move puts back every file moved before it.
    struct Move {
        QString from;
        QString to;
    };
    // Records each rename done, so the catch can reverse them. Example: an old out/A.mdb goes to
    // .before/A.mdb, then staging/A.mdb goes to out/A.mdb. If X/B.mdb then fails, the new A.mdb
    // returns to staging and the old one returns to out/A.mdb.
    QList<Move> moved;
    const QString setAside = staging.filePath(QStringLiteral(".before"));
    QStringList made;
    try {
        for (const QString& description : descriptions) {
            const QString destination = QDir(target).filePath(description);
            if (QFileInfo::exists(destination)) {
                const QString old = QDir(setAside).filePath(description);
                QDir().mkpath(QFileInfo(old).absolutePath());
                renameFile(destination, old);
                moved.append({destination, old});
            }
            QDir().mkpath(QFileInfo(destination).absolutePath());
            renameFile(staging.filePath(description), destination);
            moved.append({staging.filePath(description), destination});
            made.append(destination);
        }
    } catch (const platform::Error&) {
        for (auto it = moved.crbegin(); it != moved.crend(); ++it) {
            std::error_code ignored;
            // Undo errors are ignored so that the rethrow below reports the move that failed.
            std::filesystem::rename(it->to.toStdString(), it->from.toStdString(), ignored);
        }
        throw;
    }
    return made;
}

void InstallationBuilder::layOutThroughUpgrader(platform::db::Connection& company) const
{
    QString engine;
    // Maps the connection's engine to the upgrader's engine name. Any other engine is refused
    // before a scratch file is made.
    if (company.engine() == platform::db::Engine::MySql)
        engine = schemora::EngineMySql;
    else if (company.engine() == platform::db::Engine::Access)
        engine = schemora::EngineAccess;
    else
        throw platform::Error(platform::Error::InvalidProcedureCall,
                              QStringLiteral("the structure upgrader lays out SQLite and MariaDB companies only"));
    // Scratch folder in the system's temporary location, deleted with the reference file when the
    // method returns or throws.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw platform::Error(platform::Error::PathNotFound,
                              QStringLiteral("no scratch folder: %1").arg(scratch.errorString()));
    const QString file = scratch.filePath(QStringLiteral("StrutturaBase.mdb"));
    createEmptyFile(file);
    platform::db::ConnectionInfo info;
    info.engine = platform::db::Engine::Access;
    info.file = file;
    auto reference = platform::db::Connection::open(info);
    {
        // The reference is committed before the upgrader reads it.
        platform::db::Transaction transaction(*reference);
        apply(*reference, kReferenceStructure);
        transaction.commit();
    }
    schemora::SilentProgress progress;
    // Structure is aligned onto the company first, then the reference rows are copied into it.
    schemora::UpgradeJob::alignStructure(*reference, company, engine, progress);
    schemora::ReferenceDataCopy(*reference, company, progress).copy();
    reference->close();
}

void InstallationBuilder::buildInto(const QString& connectionString, const QString& description, bool throughUpgrader)
{
    const auto info = platform::db::ConnectionInfo::parse(connectionString);
    // An Access file this run creates is removed again when the run fails.
    const bool newFile = info.engine == platform::db::Engine::Access && !QFileInfo::exists(info.file);
    if (newFile)
        createEmptyFile(info.file);
    std::shared_ptr<platform::db::Connection> connection;
    QStringList before;
    try {
        connection = platform::db::Connection::open(info);
        // Tables present before the run; on failure dropTablesNotIn keeps exactly these.
        before = connection->dialect().tables(*connection);
        QStringList files = m_tree.statementFiles(description);
        if (throughUpgrader) {
            // Runs before the transaction below is opened, so the upgrader's work is not part of
            // it.
            layOutThroughUpgrader(*connection);
            // Removes the reference's files from the list by full path. Whatever is left is
            // applied afterwards, and an empty list applies nothing.
            for (const QString& laidOut : m_tree.statementFiles(kReferenceStructure))
                files.removeAll(laidOut);
        }
        platform::db::Transaction transaction(*connection);
        applyFiles(*connection, files);
        hashOperatorPasswords(*connection);
        transaction.commit();
        connection->close();
    } catch (const platform::Error&) {
        // An existing Access file only loses the uncommitted transaction. A created one is closed
        // before removal so the file can be deleted.
        if (newFile) {
            if (connection)
                connection->close();
            QFile::remove(info.file);
        } else if (connection && connection->engine() != platform::db::Engine::Access) {
            // A server commits each CREATE TABLE at once: drop the tables this run made.
            dropTablesNotIn(*connection, before);
        }
        // Rethrows the build's own error so main reports it with exit code 1.
        throw;
    }
}

} // namespace installation
