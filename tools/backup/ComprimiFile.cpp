/*
 * Wraps the zip helper in one call: open the archive, add the file or folder at level 6, and pass
 * back its report.
 */
#include "tools/backup/ComprimiFile.h"

#include "updater/zip/ccZip.h"

namespace torbackup {

int ComprimiFile(const QString& fileSpec, const QString& archive, QString* report)
{
    updater::ccZip zip;
    zip.Init(archive);
    zip.setLevel(6);
    const int result = zip.AddFile(fileSpec, true, true);
    if (report)
        *report = zip.GetZipInfo();
    return result;
}

} // namespace torbackup
