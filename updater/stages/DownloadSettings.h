#pragma once
// What a download of an update run is given: the run's proxy values, the timers'
// intervals, and the labels it shows its progress on.
#include <QString>
#include <QtGlobal>

namespace updater::stages {

// The run's proxy values (Tidewell's proxy settings; off for each new wizard).
struct RunProxy {
    bool use = false;
    QString address;
    quint16 port = 0;
    bool wait = false; // a pause between the connection and the timers
};

// The timers' intervals and limits; tests shorten them.
struct DownloadTimings {
    int secondMs = 1000;    // completion test, speeds, idle count
    int percentMs = 10;     // received size and percentage
    int timeoutTicks = 60;  // more one-second ticks than this without data: a silent stop
    int proxyWaitMs = 4000; // the pause of the proxy's wait setting
};

// The download's labels on the wizard's progress page.
enum class DownloadLabel { Taille, Recu, Vitesse, VitesseM, Tpasse, TRestant };

} // namespace updater::stages
