#pragma once
// Archives made and checked by the real tools: Info-ZIP's zip, unzip and zipinfo,
// and Python's zipfile for entries those tools would never write.
#include "tests/support/TempDirTest.h"
#include "tests/support/ToolRun.h"

#include <QString>
#include <QStringList>
#include <ctime>
#include <sys/types.h>

class ZipTest : public TempDirTest {
protected:
    // Runs a tool and expects it to succeed; its standard output.
    QByteArray tool(const QString& program, const QStringList& arguments, const QString& workingFolder = {});
    // zip <archive> <arguments...> run inside `folder`.
    void zipIn(const QString& folder, const QString& archive, const QStringList& arguments);
    // An archive written by Python's zipfile: `body` is Python code run with the
    // open zipfile.ZipFile as `z` (ZipInfo and stat imported).
    void pythonZip(const QString& archive, const QString& body);
    // The entry names as `unzip -Z1` lists them, sorted.
    QStringList unzipNames(const QString& archive);
    // The method column of `zipinfo` for one entry ("defN", "defF", "stor", ...).
    QString zipinfoMethod(const QString& archive, const QString& entry);
    // Every path below `folder` as `find` prints it, the folder `skip` left out.
    QStringList findBelow(const QString& folder, const QString& skip = {});
    QByteArray readFile(const QString& file) const;

    static mode_t permissions(const QString& file); // lstat, mode & 07777
    static time_t modified(const QString& file);
    static bool isLink(const QString& file);
    static void setModified(const QString& file, time_t when);
};

// The probe program: one ccZip operation in a child process (see ZipProbe.cpp).
QString zipProbe();
