#pragma once
// The winnings list as a spreadsheet: documenti/Tiket_<date>_<time>.xlsx under
// the program folder, a new workbook each time, so earlier exports are kept.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace torvincite::VinciteExcel {

// "Esportazione Tiket " in D1, the headers in row 3, the rows from row 4: the
// date (first column, "dd/MM/yyyy " with " HH:mm:ss" when it has a time) as a
// date, the ticket as text, the three amounts (columns 4 to 6, decimal comma)
// as numbers, the rest as text with every "," turned into ".". `progress` is
// told the rows written so far. The workbook is named "Tiket_" and `now` as
// "yyyy-MM-dd_HH-mm-ss", with "_2", "_3"... when an export of the same second
// is there already: no file is ever replaced. The old "EsportazioneAss.xls" is
// deleted. The file's path, or "" when it could not be written whole, with the
// reason in *error; no file is then left.
QString write(const QString& programFolder, const QStringList& headers, const QList<QStringList>& rows,
              const std::function<void(int written)>& progress, const QDateTime& now = QDateTime::currentDateTime(),
              QString* error = nullptr);

} // namespace torvincite::VinciteExcel
