#pragma once
// Writing an output file whole or not at all: the content goes to a temporary
// file in the target's folder, which replaces the target only when complete.
#include <QIODevice>
#include <QString>
#include <functional>

namespace platform::report {

// Calls write with the temporary file open, then puts it in place. Throws
// platform::Error naming the file when it cannot be written; what write throws
// passes through. Either way no partial file is left.
void writeWhole(const QString& file, const std::function<void(QIODevice&)>& write);

// The same for content already made.
void writeBytes(const QString& file, const QByteArray& content);

// The same for a library that writes a file by name: write gets the temporary
// path and reports success.
void writeWholeByName(const QString& file, const std::function<bool(const QString& temporary)>& write);

} // namespace platform::report
