#pragma once
// What a day's archive records of its making, in its zip comment: when it was
// made, by the program's clock, and its place among the folder's archives
// ("TorBackup 2024-03-15T21:00:00 7"). A clock set back repeats dates, never
// places: an archive made before one of an earlier day is not of its day.
#include <QDateTime>
#include <QString>

#include <optional>

namespace torbackup {

struct ArchiveStamp {
    QDateTime made;
    qint64 sequence = 0;

    QString text() const;
    static std::optional<ArchiveStamp> parse(const QString& comment);
};

// The stamp of an archive; none for one without (another program's, an older
// version's).
std::optional<ArchiveStamp> stampOf(const QString& archive);

// The place of the next archive of the folder: one after every own day archive there.
qint64 nextSequence(const QString& folder);

// True when an own day archive named for a day before this one was made after
// the stamp's: the clock was set back since.
bool anEarlierDayCameLater(const QString& folder, const QString& dayName, const ArchiveStamp& stamp);

} // namespace torbackup
