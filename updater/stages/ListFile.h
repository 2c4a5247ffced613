#pragma once
// The update list: one line a file or folder of the release, CR LF between lines.
// A folder line holds ",0," from its second character on; its folder is the text
// from the second character to the first comma. A file line is
// "\<relative path>,<size>,<date>,|<high>,<low>": size and date as the local scan
// writes them, then the two halves of the file's Windows file time.
#include <QString>
#include <QStringList>
#include <optional>

namespace updater::stages {

// The list file's lines (CR LF, CR or LF between them), read as UTF-8; nullopt
// when the file cannot be opened.
std::optional<QStringList> readListLines(const QString& file);

// A line holding ",0," from its second character, except an empty file's line
// (size 0 and a file time).
bool isFolderLine(const QString& line);
QString folderPart(const QString& line);

// What a local line must contain for the file to count as installed: the text up
// to and including the comma before "|"; empty for a line without ",|".
QString fileLineKey(const QString& line);
// The relative path: the text before the first comma ("\bin\a.dll").
QString relativePathOf(const QString& line);
// The size field, as the scan writes it (signed low 32 bits); nullopt when it is no number.
std::optional<qint32> sizeOf(const QString& line);
// The file time after ",|": high and low halves joined; nullopt when they are not two
// 32-bit numbers.
std::optional<quint64> fileTimeOf(const QString& line);

} // namespace updater::stages
