#pragma once
// A signature proves that an archive comes from the release key, not that it
// belongs at the address it was fetched from. An archive is installed only when
// the file it unpacks (its last entry at the top level) is the file its list line
// names, with that line's size.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace updater::stages {

// The entry an update archive unpacks: the last whose name holds no "/"; "" when none.
QString chosenEntry(const QStringList& entryNames);

// Why the archive is not the file named `fileName` of `size` bytes (the list's
// signed low 32 bits); empty when it is.
QString bindingFault(const QString& archive, const QString& fileName, qint32 size);

} // namespace updater::stages
