/*
 * Helpers shared by the zip tests: external tools (zip, unzip, zipinfo, find, Python) build and
 * inspect archives, and lstat-based checks read a path's mode, time and link state without
 * following links. Each tool call goes through runTool and, on a non-zero exit, marks the test
 * failed without stopping it, still returning what the tool printed.
 */
#include "ZipTest.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

QByteArray ZipTest::tool(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    const ToolRun run = runTool(program, arguments, workingFolder);
    EXPECT_EQ(run.exitCode, 0) << program.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString()
                               << "\n" << run.out.toStdString() << run.err.toStdString();
    return run.out;
}

void ZipTest::zipIn(const QString& folder, const QString& archive, const QStringList& arguments)
{
    // zip runs inside folder, so names in arguments are stored relative to it; -q keeps its
    // chatter out of the output.
    tool(QStringLiteral("zip"), QStringList{QStringLiteral("-q"), archive} + arguments, folder);
}

void ZipTest::pythonZip(const QString& archive, const QString& body)
{
    QString script = QStringLiteral("import sys, stat, zipfile\nfrom zipfile import ZipInfo\n"
                                    "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n");
    // Every body line gets four spaces to sit inside the with-block, so body must carry no indent
    // of its own; the archive is written when the block closes.
    for (const QString& line : body.split(QLatin1Char('\n')))
        script += QStringLiteral("    ") + line + QLatin1Char('\n');
    tool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, archive});
}

QStringList ZipTest::unzipNames(const QString& archive)
{
    // -Z1 makes unzip print bare names one per line; sorting makes the result independent of
    // archive order.
    QStringList names = QString::fromUtf8(tool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive}))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    return names;
}

QString ZipTest::zipinfoMethod(const QString& archive, const QString& entry)
{
    // "-rw-r--r--  3.0 unx     5 tx defN 21-Mar-04 05:06 name": the sixth column.
    const QString line = QString::fromUtf8(tool(QStringLiteral("zipinfo"), {archive, entry})).trimmed();
    // value(5) gives an empty string instead of failing when the line has fewer than six columns.
    return line.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(5);
}

QStringList ZipTest::findBelow(const QString& folder, const QString& skip)
{
    QStringList arguments{folder};
    // With skip, find runs "-path skip -prune -o -print", printing nothing at or below that path.
    if (!skip.isEmpty())
        arguments << QStringLiteral("-path") << skip << QStringLiteral("-prune") << QStringLiteral("-o");
    arguments << QStringLiteral("-print");
    QStringList found = QString::fromUtf8(tool(QStringLiteral("find"), arguments)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    found.sort();
    return found;
}

QByteArray ZipTest::readFile(const QString& file) const
{
    QFile f(file);
    // A marker instead of an empty array, so a missing file never equals empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

mode_t ZipTest::permissions(const QString& file)
{
    struct stat st;
    // Keeps permission and special bits, dropping the file type; -1 when lstat fails.
    return ::lstat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

time_t ZipTest::modified(const QString& file)
{
    struct stat st;
    return ::lstat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mtime : time_t(-1);
}

bool ZipTest::isLink(const QString& file)
{
    struct stat st;
    return ::lstat(QFile::encodeName(file).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

void ZipTest::setModified(const QString& file, time_t when)
{
    // Access and modification get the same time; flags 0 means a link at the path is followed.
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
}

QString zipProbe()
{
    // BRX_ZIP_PROBE must expand to a string literal naming the zip_probe program, defined when the
    // tests are built.
    return QStringLiteral(BRX_ZIP_PROBE);
}
