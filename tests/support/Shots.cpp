/*
 * Picks the screenshot folder from BRX_SHOTS_DIR or the fallback, creates it, and builds picture
 * paths inside it.
 */
#include "tests/support/Shots.h"

#include <QDir>
#include <QFile>

QString shotsFolder(const QString& fallback)
{
    const QByteArray shots = qgetenv("BRX_SHOTS_DIR");
    const QString folder = shots.isEmpty() ? fallback : QString::fromLocal8Bit(shots);
    QDir().mkpath(folder);
    return folder;
}

QString shotFile(const QString& fallback, const QString& name)
{
    const QString picture = shotsFolder(fallback) + u'/' + name;
    // Removing the old picture first means a run that never saves leaves no earlier screenshot
    // behind.
    QFile::remove(picture);
    return picture;
}
