#pragma once
// libxlsxwriter keeps each part of a workbook in a temporary file until it
// closes the workbook, and does not check the writes to them: on a full
// temporary folder its close answers success for a workbook whose parts are
// empty or cut. A workbook is therefore read back before it is kept.
#include <QByteArray>
#include <QString>

namespace platform::report {

// Where workbooks keep their parts meanwhile: the temporary folder (TMPDIR).
QByteArray workbookTemporaryFolder();

// Why the workbook file is not whole (a part missing, unreadable, empty or cut
// short); "" when it is.
QString workbookDefect(const QString& file);

// The disk's reason when the workbook's folder or the temporary folder is full
// (" (cartella ...: No space left on device)"); "" otherwise.
QString workbookDiskReason(const QString& file);

} // namespace platform::report
