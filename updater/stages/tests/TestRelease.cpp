/*
 * Builds signed releases in a test's folder on the server, the same way a release is made. Each
 * file is written into a fresh scratch folder with its mode and time, packed on its own by zip
 * into an archive named after its list path, and signed with updatesign. The list lines come from
 * the same formatting helpers the tests use for their expected lines. publish writes live.tor,
 * signs it and then stamps it with the release number.
 */
#include "updater/stages/tests/TestRelease.h"

#include "tests/support/ToolRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

namespace stagestest {

namespace {

void writeAll(const QString& file, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    out.write(content);
}

// A failing tool is a non-fatal expectation reported with its command line and both outputs, so
// the test carries on.
void expectRun(const QString& program, const QStringList& arguments, const QString& folder = {})
{
    const ToolRun run = runTool(program, arguments, folder);
    EXPECT_EQ(run.exitCode, 0) << program.toStdString() << " " << arguments.join(u' ').toStdString() << "\n"
                               << run.out.toStdString() << run.err.toStdString();
}

} // namespace

QString fileTimeText(qint64 unixSeconds)
{
    // Windows file times count 100 ns ticks from 1601, which is 11644473600 seconds before 1970.
    // Each 32-bit half is printed as a signed number, so a half at or above 2^31 comes out
    // negative.
    const quint64 fileTime = quint64(unixSeconds + 11644473600LL) * 10000000ULL;
    return QStringLiteral("%1,%2").arg(qint32(quint32(fileTime >> 32))).arg(qint32(quint32(fileTime)));
}

QString listLine(const QString& relativePath, qint64 size, qint64 mtime, const QString& dateFormat)
{
    // The day is taken in UTC, and the size keeps only its low 32 bits, read as signed. For 10
    // bytes at the release time the line is "\bin\a.dll,10,30/05/2014,|30374893,-349466624".
    const QString day = QDateTime::fromSecsSinceEpoch(mtime, QTimeZone::utc()).date().toString(dateFormat);
    return QStringLiteral("%1,%2,%3,|%4").arg(relativePath).arg(qint32(quint32(size))).arg(day, fileTimeText(mtime));
}

QString listLine(const ReleaseFile& file)
{
    return listLine(file.relativePath, file.content.size(), file.mtime);
}

QString folderLine(const QString& relativeFolder)
{
    return relativeFolder + QStringLiteral(",0,,|0,0");
}

TestRelease::TestRelease(const QString& space, const QString& scratch, const QString& privateKey)
    : m_space(space)
    , m_scratch(scratch)
    , m_privateKey(privateKey)
{
}

QString TestRelease::archiveFile(const QString& relativePath) const
{
    // The path is copied before its backslashes are replaced. "\bin\a.dll" already starts with a
    // separator, so it becomes <space>/varello/bin/a.dll.zip.
    return m_space + QStringLiteral("/varello") + QString(relativePath).replace(u'\\', u'/') + QStringLiteral(".zip");
}

QString TestRelease::listFile() const
{
    return m_space + QStringLiteral("/varello/live.tor");
}

void TestRelease::sign(const QStringList& files) const
{
    expectRun(QStringLiteral(BRX_UPDATESIGN), QStringList{QStringLiteral("sign"), m_privateKey} + files);
}

QString TestRelease::add(const ReleaseFile& file)
{
    const QString name = QString(file.relativePath).replace(u'\\', u'/').section(u'/', -1);
    // A numbered scratch folder for each call keeps two files with the same name apart.
    const QString folder = m_scratch + QStringLiteral("/source%1").arg(++m_sources);
    const QString source = folder + u'/' + name;
    writeAll(source, file.content);
    ::chmod(QFile::encodeName(source).constData(), mode_t(file.mode));
    // Mode and times are set on the source before zipping, so the archive entry records them.
    const utimbuf times{time_t(file.mtime), time_t(file.mtime)};
    ::utime(QFile::encodeName(source).constData(), &times);
    // Only the bare name is packed from inside the folder, so the archive holds one entry with no
    // folders.
    addArchive(file.relativePath, folder, {name});
    return listLine(file);
}

void TestRelease::addArchive(const QString& relativePath, const QString& folder, const QStringList& arguments)
{
    const QString archive = archiveFile(relativePath);
    QDir().mkpath(QFileInfo(archive).absolutePath());
    // The old archive is removed first because zip adds to an existing archive instead of
    // replacing it.
    QFile::remove(archive);
    expectRun(QStringLiteral("zip"), QStringList{QStringLiteral("-q"), archive} + arguments, folder);
    sign({archive});
}

void TestRelease::publish(const QStringList& lines, quint64 number)
{
    // Every line ends in CR LF, the last one included. The list is signed before it is stamped
    // with the number.
    writeAll(listFile(), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    sign({listFile()});
    expectRun(QStringLiteral(BRX_UPDATESIGN),
              {QStringLiteral("stamp"), m_privateKey, listFile(), QString::number(number)});
}

} // namespace stagestest
