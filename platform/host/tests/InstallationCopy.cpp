#include "platform/host/tests/InstallationCopy.h"

#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace hosttest {

void copyFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    if (!QFile::copy(from, to))
        ADD_FAILURE() << "cannot copy " << from.toStdString() << " to " << to.toStdString();
    QFile::setPermissions(to, QFile::permissions(from) | QFile::WriteOwner);
}

void copyInstallation(const QString& target)
{
    const QString source = testInstallationDir();
    int copied = 0;
    QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(source).relativeFilePath(file);
        if (relative.startsWith(QLatin1String("bin/")))
            continue;
        copyFile(file, QDir(target).filePath(relative));
        ++copied;
    }
    for (const char* folder : {"temp", "database", "Documenti", "export"})
        QDir(target).mkpath(QLatin1String(folder));
    ASSERT_GT(copied, 0) << "no installation at " << source.toStdString() << " (has the build laid it out?)";
}

platform::db::ConnectionPtr openAccess(const QString& file)
{
    return platform::db::Connection::open(
        QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;Uid=Admin;Pwd=;").arg(file));
}

} // namespace hosttest
