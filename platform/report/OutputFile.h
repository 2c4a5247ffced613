#pragma once
// Writing an output file whole or not at all (platform/paths/WholeFile): the
// content replaces the target only when complete and on the disk.
#include "platform/paths/DataAccess.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <optional>

namespace platform::report {

// Calls write with the new file open, then puts it in place. Throws
// platform::Error naming the file and the system's reason when it cannot be
// written; what write throws passes through. Either way no partial file is left.
// With access the file carries the personal-data rule.
void writeWhole(const QString& file, const std::function<void(QIODevice&)>& write,
                const std::optional<paths::DataAccess>& access = {});

// The same for content already made.
void writeBytes(const QString& file, const QByteArray& content, const std::optional<paths::DataAccess>& access = {});

// The same for a library that writes a file by name: write gets a temporary path
// and answers why it failed, or "" when the file there is complete.
void writeWholeByName(const QString& file, const std::function<QString(const QString& temporary)>& write,
                      const std::optional<paths::DataAccess>& access = {});

} // namespace platform::report
