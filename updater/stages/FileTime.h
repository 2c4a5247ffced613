#pragma once
// Windows file times (100 ns steps since 1 January 1601 UTC), as the update list
// gives them, put on files here.
#include <QString>
#include <QtGlobal>

namespace updater::stages {

// Seconds since 1970 (UTC) of a file time, the fraction cut.
qint64 unixSecondsOf(quint64 fileTime);

// Sets the file's access and modification times; false, with `error`, when it cannot.
bool setFileTime(const QString& file, quint64 fileTime, QString& error);

} // namespace updater::stages
