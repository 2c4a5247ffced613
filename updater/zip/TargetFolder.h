#pragma once
// The destination of an extraction, held open: an entry's folders are reached
// one name at a time from it, so no link inside it is ever followed out.
#include "updater/zip/UniqueFd.h"

#include <QString>
#include <QStringList>

namespace updater::ZipDll {

class TargetFolder {
public:
    // The folder is the caller's and trusted as given; it is created when missing.
    explicit TargetFolder(const QString& folder);

    bool isOpen() const { return m_fd.isValid(); }
    // Why the folder, or a folder below it, could not be opened.
    const QString& error() const { return m_error; }

    // The folder reached through `segments` (plain names), created where missing.
    // Invalid, with error() set, where a part is a link, a file, or cannot be made.
    UniqueFd openFolder(const QStringList& segments);

private:
    UniqueFd m_fd;
    QString m_error;
};

} // namespace updater::ZipDll
