#pragma once
// The one path helper of the suite. Stored paths keep the Windows "\" form;
// they become native paths only where a file is touched.
#include <QString>

namespace platform::paths {

// "a\b\c" -> "a/b/c"; leaves "/" alone. A drive letter is not accepted here.
QString toNative(const QString& specPath);

// Joins with exactly one separator: join("/x/", "\\bin\\a") == "/x/bin/a".
QString join(const QString& base, const QString& relative);

// Appends "/" unless the folder already ends with one (the program folder's form).
QString withTrailingSeparator(const QString& folder);

// Resolves an existing file or folder under base without regard to case, part by
// part ("Temp\\X.ZIP" finds "temp/x.zip"). Parts that do not exist keep their
// spelling, so the result can be used to create them.
QString resolve(const QString& base, const QString& relative);

// The one spelling new folders get ("temp", "database", "export", "Documenti",
// "Parametri", "Backup"): an existing folder of that name in any case is reused,
// else the fixed spelling is created. Returns the path, empty on failure.
QString ensureFolder(const QString& base, const QString& name);

// True for a plain file name: no separator, no "..", not empty, no drive.
bool isPlainName(const QString& name);

// A program or library named in a table, in Windows form ("bin\\Tidewell.exe",
// "Tidewell.exe", "TorVincite.dll", "txtTorRicerca.ocx"), to the Linux file in
// binFolder: executables lose ".exe", libraries become "<name>.so".
// Throws platform::Error (number 53) when the name is not a plain name inside bin.
QString binFile(const QString& binFolder, const QString& windowsName);

// A private per-user folder (mode 0700) under the system temporary folder, e.g.
// privateTempFolder("temp1"); created when missing. Empty on failure.
QString privateTempFolder(const QString& name);

} // namespace platform::paths
