#pragma once
// Who may read the installation's personal data (company databases, identity
// documents, backup archives, work copies): its owner and the hall's group,
// nobody else. The group is the one Parametri/Installazione.ini is readable by,
// which the build gives the CMake setting BRX_INSTALLATION_GROUP; without one the
// owner alone.
#include <QString>

#include <optional>
#include <sys/types.h>

namespace platform::paths {

struct DataAccess {
    std::optional<gid_t> group;

    // 0640 / 0600 for a file; 02750 / 0700 for a folder (with a group, what is
    // created inside keeps the folder's group).
    mode_t fileMode() const { return group ? 0640 : 0600; }
    mode_t folderMode() const { return group ? 02750 : 0700; }
};

// The rule of the installation in the program folder.
DataAccess dataAccessOf(const QString& programFolder);

// Gives an existing file or folder the rule (a link is left alone). False when it
// cannot; a group this user cannot give leaves the owner alone.
bool protectData(const QString& path, const DataAccess& access);

} // namespace platform::paths
