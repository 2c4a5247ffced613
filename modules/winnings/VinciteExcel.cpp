#include "modules/winnings/VinciteExcel.h"

#include "platform/amount/Amount.h"
#include "platform/paths/Paths.h"
#include "platform/text/ItalianDate.h"

#include <QFile>

#include <xlsxwriter.h>

namespace torvincite::VinciteExcel {

namespace {

constexpr lxw_row_t kTitleRow = 0;
constexpr lxw_row_t kHeaderRow = 2;
constexpr lxw_row_t kFirstDataRow = 3;
constexpr int kTicketColumn = 1;
constexpr int kFirstAmountColumn = 3;
constexpr int kLastAmountColumn = 5;

struct Workbook {
    lxw_workbook* book;
    ~Workbook()
    {
        if (book)
            workbook_close(book);
    }
};

QByteArray utf8(const QString& text) { return text.toUtf8(); }

} // namespace

QString write(const QString& programFolder, const QStringList& headers, const QList<QStringList>& rows,
              const std::function<void(int written)>& progress)
{
    const QString folder = platform::paths::ensureFolder(programFolder, QStringLiteral("documenti"));
    if (folder.isEmpty())
        return {};
    const QString file = platform::paths::join(folder, QStringLiteral("EsportazioneAss.xlsx"));
    QFile::remove(file);

    Workbook wb{workbook_new(QFile::encodeName(file).constData())};
    if (!wb.book)
        return {};
    lxw_worksheet* sheet = workbook_add_worksheet(wb.book, nullptr);
    lxw_format* dateFormat = workbook_add_format(wb.book);
    format_set_num_format(dateFormat, "m/d/yyyy");
    lxw_format* textFormat = workbook_add_format(wb.book);
    format_set_num_format(textFormat, "@");
    lxw_format* amountFormat = workbook_add_format(wb.book);
    format_set_num_format(amountFormat, "#,##0_ ;-#,##0 ");
    lxw_format* headerFormat = workbook_add_format(wb.book);
    format_set_bold(headerFormat);
    format_set_bottom(headerFormat, LXW_BORDER_THIN);

    worksheet_write_string(sheet, kTitleRow, 3, "Esportazione Tiket ", nullptr);
    for (int c = 0; c < headers.size(); ++c)
        worksheet_write_string(sheet, kHeaderRow, lxw_col_t(c), utf8(headers.at(c)).constData(), headerFormat);

    lxw_row_t r = kFirstDataRow;
    int done = 0;
    for (const QStringList& row : rows) {
        for (int c = 0; c < row.size(); ++c) {
            const QString cell = row.at(c);
            const lxw_col_t col = lxw_col_t(c);
            if (c == 0) {
                if (const std::optional<QDate> day = platform::text::readItalianDate(cell.trimmed())) {
                    lxw_datetime when{day->year(), day->month(), day->day(), 0, 0, 0};
                    worksheet_write_datetime(sheet, r, col, &when, dateFormat);
                }
            } else if (c >= kFirstAmountColumn && c <= kLastAmountColumn) {
                const auto amount = platform::amount::Amount::fromItalianText(cell);
                worksheet_write_number(sheet, r, col, amount ? double(amount->cents()) / 100.0 : 0.0, amountFormat);
            } else {
                QString t = cell;
                t.replace(QLatin1Char(','), QLatin1Char('.'));
                worksheet_write_string(sheet, r, col, utf8(t).constData(), c == kTicketColumn ? textFormat : nullptr);
            }
        }
        ++r;
        if (progress)
            progress(++done);
    }
    worksheet_set_column(sheet, 0, 0, 12, nullptr);
    worksheet_set_column(sheet, 1, 2, 24, nullptr);
    worksheet_set_column(sheet, 3, lxw_col_t(qMax(3, int(headers.size()) - 1)), 14, nullptr);

    lxw_workbook* book = wb.book;
    wb.book = nullptr;
    return workbook_close(book) == LXW_NO_ERROR ? file : QString();
}

} // namespace torvincite::VinciteExcel
