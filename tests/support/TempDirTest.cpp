/*
 * Gives each test a temporary folder, failing at setup when it cannot be made, and builds paths
 * and files inside it; the free functions read folders from environment variables.
 */
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void TempDirTest::SetUp()
{
    ASSERT_TRUE(tempDir.isValid()) << tempDir.errorString().toStdString();
}

QString TempDirTest::path(const QString& name) const
{
    return name.isEmpty() ? tempDir.path() : tempDir.filePath(name);
}

QString TempDirTest::writeFile(const QString& name, const QByteArray& content) const
{
    const QString file = path(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    // A failed open is reported but the test goes on, and the path is still returned.
    if (!f.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << file.toStdString();
    f.write(content);
    return file;
}

static QString envDir(const char* name)
{
    return QDir::cleanPath(QString::fromLocal8Bit(qgetenv(name)));
}

QString testBinDir() { return envDir("BRX_BIN_DIR"); }
QString testInstallationDir() { return envDir("BRX_BUILD_DIR") + QStringLiteral("/pristine-installation"); }
QString testSourceDir() { return envDir("BRX_SOURCE_DIR"); }
