#include "installation/builder/InstallationBuilder.h"

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

namespace installation {

namespace {

// Opening never creates an Access file: make the empty SQLite file first.
void createEmptyFile(const QString& file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw platform::Error(platform::Error::PathNotFound,
                              QStringLiteral("%1: %2").arg(file, f.errorString()));
}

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
    for (const QString& file : m_tree.statementFiles(description)) {
        for (const Statement& statement : StatementReader::read(file)) {
            try {
                connection.execute(statement.text);
            } catch (const platform::Error& e) {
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
    if (only.isEmpty()) {
        descriptions = m_tree.databases();
        if (descriptions.isEmpty())
            throw platform::Error(platform::Error::PathNotFound,
                                  QStringLiteral("%1: no database description (a folder named *.mdb)").arg(m_tree.root()));
    } else {
        if (!DescriptionTree::isDatabase(only))
            throw platform::Error(platform::Error::InvalidProcedureCall,
                                  QStringLiteral("%1 is not a database description (a folder named *.mdb)").arg(only));
        descriptions.append(QDir::cleanPath(only));
    }

    const QString target = QDir(programFolder).absolutePath();
    if (!QDir().mkpath(target))
        throw platform::Error(platform::Error::PathNotFound, QStringLiteral("%1: cannot create the folder").arg(target));
    // Same file system as the target, so the final moves are renames.
    QTemporaryDir staging(QDir(target).filePath(QStringLiteral(".brx_mkinstall-XXXXXX")));
    if (!staging.isValid())
        throw platform::Error(platform::Error::PathNotFound,
                              QStringLiteral("%1: %2").arg(target, staging.errorString()));

    for (const QString& description : descriptions) {
        const QString file = staging.filePath(description);
        createEmptyFile(file);
        auto connection = openAccessFile(file);
        platform::db::Transaction transaction(*connection);
        apply(*connection, description);
        transaction.commit();
        connection->close();
    }

    QStringList made;
    for (const QString& description : descriptions) {
        const QString destination = QDir(target).filePath(description);
        QDir().mkpath(QFileInfo(destination).absolutePath());
        std::error_code error;
        std::filesystem::rename(staging.filePath(description).toStdString(), destination.toStdString(), error);
        if (error)
            throw platform::Error(platform::Error::PathNotFound,
                                  QStringLiteral("%1: %2").arg(destination, QString::fromStdString(error.message())));
        made.append(destination);
    }
    return made;
}

void InstallationBuilder::buildInto(const QString& connectionString, const QString& description)
{
    const auto info = platform::db::ConnectionInfo::parse(connectionString);
    if (info.engine == platform::db::Engine::Access && !QFileInfo::exists(info.file))
        createEmptyFile(info.file);
    auto connection = platform::db::Connection::open(info);
    apply(*connection, description);
    connection->close();
}

} // namespace installation
