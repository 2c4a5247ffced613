#pragma once
// The daily log, pathKestra/Backup/log/backup_<yyyymmdd>.log: one line per
// message, the date and time ("dd/MM/yyyy HH:mm:ss") followed directly by the
// text (which begins with a blank); control and format characters and line or
// paragraph separators in the text become blanks. A line that cannot be written
// goes to standard error, after one line that says why.
#include "tools/backup/BackupSettings.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace torbackup {

using Clock = std::function<QDateTime()>;

class BackupLog {
public:
    BackupLog(const BackupSettings& settings, Clock clock);

    // Appends the line when the log is on ("1").
    void ScriviLog(const QString& text) const;
    // " " and the description: the line of a failure.
    void error(const QString& description) const;
    // A failure line that must reach whoever started the program: in the log
    // and, as "TorBackup: " and the description on one line, on standard error.
    void tell(const QString& description) const;

    QString fileName() const;
    // True once a line could not be written.
    bool linesLost() const { return m_lost; }

private:
    QString m_folder;
    QString m_installation;
    bool m_enabled;
    Clock m_clock;
    mutable bool m_lost = false;
    mutable bool m_lastOnStderr = false; // the last line went to standard error instead
};

} // namespace torbackup
