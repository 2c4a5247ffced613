#include "platform/systemdb/SystemConnection.h"

#include "platform/paths/Paths.h"
#include "platform/settings/Settings.h"
#include "platform/systemdb/SystemLock.h"

#include <QFileInfo>

namespace platform::systemdb {

namespace {

// The connection and the lock that travel with it.
struct LockedConnection {
    std::unique_ptr<SystemLock> lock;
    platform::db::ConnectionPtr connection;
    ~LockedConnection()
    {
        // Closed before the lock goes (members are released after this body).
        if (connection)
            connection->close();
    }
};

} // namespace

QString systemDatabaseFile(const QString& programFolder)
{
    return platform::paths::resolve(programFolder, QStringLiteral("Licenza.mdb"));
}

platform::db::ConnectionPtr openSystemConnection(const QString& programFolder)
{
    platform::db::ConnectionInfo info;
    info.engine = platform::db::Engine::Access;
    info.file = systemDatabaseFile(programFolder);
    info.user = QStringLiteral("Admin");
    info.password = platform::settings::InstallationSettings(programFolder)
                        .value(QStringLiteral("Varello"), QStringLiteral("SystemPassword"));

    auto held = std::make_shared<LockedConnection>();
    // A missing database fails in the database layer, before a lock file is made.
    if (QFileInfo(info.file).isFile())
        held->lock = SystemLock::shared(info.file);
    held->connection = platform::db::Connection::open(info);
    return platform::db::ConnectionPtr(held, held->connection.get());
}

void checkExclusiveUse(const QString& programFolder)
{
    SystemLock::checkExclusiveUse(systemDatabaseFile(programFolder));
}

} // namespace platform::systemdb
