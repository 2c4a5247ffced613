#pragma once
// The texts of the download's labels: sizes and times.
#include <QString>
#include <QtGlobal>

namespace updater::stages {

// 500 -> "500 Bytes"; 2048 -> "2,00 KB"; 3 * 1024000 -> "3,00 MB" (separators of the
// default locale). 1024 bytes already count as KB.
QString FormattaDimensione(qint64 bytes);

// Seconds as "HH:MM:SS" (hours grow past 99 when they must).
QString FormattaTempo(qint64 seconds);

} // namespace updater::stages
