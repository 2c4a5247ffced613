#pragma once
// Where a run gathers the day's company files before zipping them: a folder of
// the backup folder that only the run makes ("TorBackup-lavoro-XXXXXX", created
// private and new, never one already there) and marks as its own at once. A
// folder of a day's name that a person restored or another program put there is
// never the program's, however it is named.
#include <QString>
#include <QStringList>

namespace torbackup {

class WorkingFolder {
public:
    // Makes a new working folder in the backup folder; isValid() false, with the
    // reason in error(), when it cannot be made.
    explicit WorkingFolder(const QString& backupFolder);
    bool isValid() const { return !m_path.isEmpty(); }
    QString error() const { return m_error; }
    QString path() const { return m_path; }
    // Where the archive's entries go (the archive is made of what is below it).
    QString dataFolder() const;

    // A working folder a run of this program made: the program's name pattern,
    // a folder (not a link) of the user the program runs as, holding the mark
    // written for that very folder.
    static bool isOwn(const QString& path);
    // The own working folders of the backup folder (a killed run left them),
    // with an empty one of the program's name a run was killed before marking.
    static QStringList leftoversIn(const QString& backupFolder);
    // Removes what a run puts in an own working folder (its own plain files and
    // folders), then the folder itself. Anything else stays, and so does the
    // folder: returns the paths that were left (empty: all gone). A folder that
    // is not own is not touched and is returned whole.
    static QStringList remove(const QString& path);

private:
    QString m_path;
    QString m_error;
};

} // namespace torbackup
