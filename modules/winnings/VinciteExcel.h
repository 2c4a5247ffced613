#pragma once
// The winnings list as a spreadsheet: documenti/EsportazioneAss.xlsx under the
// program folder, made afresh each time.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace torvincite::VinciteExcel {

// "Esportazione Tiket " in D1, the headers in row 3, the rows from row 4: the
// date (first column, "dd/MM/yyyy ") as a date, the ticket as text, the three
// amounts (columns 4 to 6, decimal comma) as numbers, the rest as text with
// every "," turned into ".". `progress` is told the rows written so far. The
// file's path, or "" when it could not be written.
QString write(const QString& programFolder, const QStringList& headers, const QList<QStringList>& rows,
              const std::function<void(int written)>& progress);

} // namespace torvincite::VinciteExcel
