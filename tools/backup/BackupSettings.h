#pragma once
// backup.ini in the backup program's own folder: eight CR LF lines written when
// the file is missing, read item by item (comma-separated, quotes removed, keys
// in any letter case) into seven settings, defaults for what is missing.
#include <QString>

#include <optional>

namespace torbackup {

struct BackupSettings {
    QString pathKestra; // the installation folder, base of every other path
    QString serviceUser;
    QString oraInizio;  // hour from which today's backup is due
    QString numBackup;  // dated archives kept; 0 or less keeps them all
    QString log;        // "1" writes the daily log
    QString pathBackup; // folder of the dated archives
    QString pathSQL;    // where SQL Server writes its backup files
};

// The installation folder of a program folder: its parent, ending with "/",
// when the folder is named "bin" (any letter case), else the folder unchanged
// without a final "/".
QString installationFolder(const QString& programFolder);

// True for a path that exists and is not a folder / that is a folder.
bool EsisteFile(const QString& path);
bool EsisteCartella(const QString& path);

// Creates a missing folder (one level) and gives it the installation's rule for
// personal data; a folder that is already there keeps its mode, whoever made it.
// True when the folder is there; else the system's reason in *error.
bool makeDataFolder(const QString& folder, const QString& installationFolder, QString* error = nullptr);

// A whole text that reads as a number (blanks around it allowed), with a decimal
// comma as the Italian workstations write it, or a decimal point.
std::optional<double> numberOf(const QString& text);
bool isNumeric(const QString& text);
// A numeric setting as a whole number, halves to even; 0 when not numeric.
long long wholeNumber(const QString& text);

// Creates or overwrites the file with the eight lines; a non-numeric oraInizio
// is written as "20", a non-numeric numBackup as "5". False when the file
// cannot be written (the old one kept), with the system's reason in *error.
bool ScriviIni(const QString& file, const BackupSettings& values, QString* error = nullptr);

struct ReadResult {
    BackupSettings settings;
    QString error; // empty: the file is there and read, the Backup folder exists
};

// Makes sure the file exists (defaults for a new one), reads it and fills the
// defaults, and makes sure pathKestra's Backup folder exists.
ReadResult LeggiIni(const QString& programFolder);

} // namespace torbackup
