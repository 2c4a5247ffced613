#pragma once
// The installation as the update list describes files: one local line per entry,
// "<program folder>\<path>,<size>,<date>," in the "\" form, the size the signed
// low 32 bits of the file's size (0 for a folder), the date the UTC day of the last
// write in the list's date format. Folders named Documenti, Backup, Export, rid or
// ditte are not entered, entries below the fixed sub-paths (temp, export, ...) are
// not listed; both are matched below the program folder only. Hidden entries are
// listed; a link to a folder is listed and not entered.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace updater::stages {

struct ScanResult {
    QStringList lines; // in scan order: each folder's entries by name, then its folders
    int files = 0;     // entries met
    int folders = 0;   // folders entered below the program folder
};

// Called on every entry, as the wizard's progress bar moves: value and maximum.
using ScanProgress = std::function<void(int value, int maximum)>;

ScanResult FindFilesAPI(const QString& programFolder, const QString& dateFormat, const ScanProgress& progress = {});

// One local line: `folderText` is the program folder in the "\" form ("\opt\inst\").
QString localLine(const QString& folderText, const QString& relativePath, qint64 size, const QDate& day,
                  const QString& dateFormat);

// The program folder in the "\" form the local lines start with.
QString backslashForm(const QString& programFolder);

} // namespace updater::stages
