#pragma once
// How MariaDB companies are dumped, from the [TorBackup] section of the
// installation's Parametri/Installazione.ini: the user, and the MariaDB option
// file (mode 0600) that holds its password; no file, no password.
#include <QString>

namespace torbackup {

struct DumpSettings {
    QString user;        // default "root"
    QString optionsFile; // empty: none

    static DumpSettings read(const QString& installationFolder);
};

} // namespace torbackup
