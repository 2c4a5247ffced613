#pragma once
// A release on the test server, made as a release is made: each file zipped by
// Info-ZIP's zip into "<path>.zip" below the space's varello/ folder, the list
// live.tor, its stamp and its archives file, everything signed by updatesign.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace stagestest {

// 30/05/2014 10:00:00 UTC: file time 30374893,-349466624.
constexpr qint64 kReleaseTime = 1401444000;

struct ReleaseFile {
    QString relativePath; // "\bin\a.dll"
    QByteArray content;
    qint64 mtime = kReleaseTime;
    int mode = 0644;
};

// "high,low" of the Windows file time of a time in seconds since 1970.
QString fileTimeText(qint64 unixSeconds);
// The list line of a file: "\bin\a.dll,<size>,<UTC day>,|<high>,<low>".
QString listLine(const QString& relativePath, qint64 size, qint64 mtime,
                 const QString& dateFormat = QStringLiteral("dd/MM/yyyy"));
QString listLine(const ReleaseFile& file);
// A folder line: "\<folder>,0,,|0,0".
QString folderLine(const QString& relativeFolder);

class TestRelease {
public:
    // `space`: the test's folder on the server; `scratch`: a folder for the sources.
    TestRelease(const QString& space, const QString& scratch, const QString& privateKey);

    // The file's archive (one entry, its time and mode), signed; its list line.
    QString add(const ReleaseFile& file);
    // A signed archive of what `zip -q <archive> <arguments>` run in `folder` packs,
    // at the address of `relativePath`.
    void addArchive(const QString& relativePath, const QString& folder, const QStringList& arguments);
    // live.tor with these lines (CR LF), its stamp with the number and its archives
    // file naming the archives added so far, all signed.
    void publish(const QStringList& lines, quint64 number);

    // The file on the server for a relative path of the list ("\bin\a.dll" -> .../varello/bin/a.dll.zip).
    QString archiveFile(const QString& relativePath) const;
    QString listFile() const;
    void sign(const QStringList& files) const;

private:
    QString m_space;
    QString m_scratch;
    QString m_privateKey;
    int m_sources = 0;
};

} // namespace stagestest
