#pragma once
// Compaction of a company kept in a database file: a consistent copy of the file
// is kept as its backup, then the file is compacted in place on a connection of
// its own. A compaction that fails leaves the file as it is: SQLite's VACUUM
// either completes or changes nothing.
#include <QString>
#include <QtGlobal>

namespace amministrazione {

class CompanyCompaction {
public:
    CompanyCompaction(const QString& databaseFile, const QString& backupFile);

    // Copies the file to the backup (no other connection can write it meanwhile)
    // and compacts it. Throws platform::Error; the file is as it was unless the
    // compaction itself completed.
    void run();
    // True once this run's copy is complete.
    bool backupMade() const { return m_backupMade; }

    // The file's size before and after, in bytes.
    qint64 sizeBefore() const { return m_sizeBefore; }
    qint64 sizeAfter() const { return m_sizeAfter; }

private:
    QString m_database;
    QString m_backup;
    bool m_backupMade = false;
    qint64 m_sizeBefore = 0;
    qint64 m_sizeAfter = 0;
};

// Bytes as megabytes with two decimals and the decimal comma ("10,00"), rounded
// half away from zero.
QString megabytesText(qint64 bytes);

// The text of the box that closes a compaction.
QString compactionReport(qint64 sizeBefore, qint64 sizeAfter);

} // namespace amministrazione
