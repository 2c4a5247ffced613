/*
 * Writes the winnings list to a new xlsx workbook with libxlsxwriter. The workbook is first built
 * under a hidden temporary name in the documenti folder. It is then closed, checked for defects,
 * flushed with fsync and given its data access, and only after that renamed to a free Tiket_ name.
 * Every failure after the temporary file exists removes it, so no half-written workbook is left
 * behind.
 */
#include "modules/winnings/VinciteExcel.h"

#include "platform/amount/Amount.h"
#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"
#include "platform/report/CNumericLocale.h"
#include "platform/report/WorkbookCheck.h"
#include "platform/text/ItalianDate.h"

#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>

namespace torvincite::VinciteExcel {

namespace {

// Rows and columns are zero-based: the title row is sheet row 1, the headers are in row 3 and data
// starts in row 4. Columns 3 to 5 are D to F.
constexpr lxw_row_t kTitleRow = 0;
constexpr lxw_row_t kHeaderRow = 2;
constexpr lxw_row_t kFirstDataRow = 3;
constexpr int kTicketColumn = 1;
constexpr int kFirstAmountColumn = 3;
constexpr int kLastAmountColumn = 5;

// Closes the workbook on any early return while it still owns the handle; write() takes the handle
// back before its own close so it can read the result.
struct Workbook {
    lxw_workbook* book;
    ~Workbook()
    {
        if (book)
            workbook_close(book);
    }
};

QByteArray utf8(const QString& text) { return text.toUtf8(); }

// The list's date text: "dd/MM/yyyy", then " HH:mm:ss" when the winning has a time.
std::optional<lxw_datetime> dateCell(const QString& cell)
{
    // simplified() collapses runs of spaces, so "15/03/2024  14:30:00" still splits into one date
    // part and one time part.
    const QStringList parts = cell.simplified().split(QLatin1Char(' '));
    const std::optional<QDate> day = platform::text::readItalianDate(parts.value(0));
    if (!day)
        return std::nullopt;
    QTime time(0, 0);
    // A time that is missing or unreadable falls back to midnight, so the date is still written.
    if (parts.size() > 1) {
        time = QTime::fromString(parts.at(1), QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            time = QTime(0, 0);
    }
    return lxw_datetime{day->year(), day->month(), day->day(), time.hour(), time.minute(), double(time.second())};
}

// The written workbook on the disk, or the system's reason.
QString synced(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    // The error text is read from errno before close(), so the close cannot overwrite the reason.
    if (fd < 0 || ::fsync(fd) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return why;
    }
    ::close(fd);
    return {};
}

// Moves the written workbook to the first free name; never over another file.
QString placeUnderFreeName(const QString& written, const QString& folder, const QString& base)
{
    // n = 1 tries the bare base name and n = 2 tries base_2, up to base_999.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral("_%1").arg(n);
        const QString target = platform::paths::join(folder, name + QStringLiteral(".xlsx"));
        // QFile::rename refuses an existing target
        if (QFile::rename(written, target))
            return target;
        // If the rename failed and no file holds that name, the cause is something other than a
        // taken name, so trying further suffixes would not help.
        if (!QFile::exists(target))
            break;
    }
    // When every name is taken or a rename fails for another reason, the temporary workbook is
    // deleted and "" is returned.
    QFile::remove(written);
    return {};
}

} // namespace

QString write(const QString& programFolder, const QStringList& headers, const QList<QStringList>& rows,
              const std::function<void(int written)>& progress, const QDateTime& now, QString* error)
{
    // Sets *error only when a pointer was given, and always yields the empty path.
    const auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    const QString folder = platform::paths::ensureFolder(programFolder, QStringLiteral("documenti"));
    if (folder.isEmpty())
        return failed(QStringLiteral("Impossibile creare la cartella documenti in '%1'.").arg(programFolder));
    // The old export is deleted on every run; whether the removal succeeds is ignored.
    QFile::remove(platform::paths::join(folder, QStringLiteral("EsportazioneAss.xls")));
    // written whole under a name of its own, then given the export's name
    QTemporaryFile partial(platform::paths::join(folder, QStringLiteral(".Tiket_XXXXXX.xlsx")));
    // The file must survive this object, because it is renamed later. Closing it lets
    // libxlsxwriter create it again by name.
    partial.setAutoRemove(false);
    if (!partial.open())
        return failed(QStringLiteral("Impossibile scrivere nella cartella '%1': %2").arg(folder, partial.errorString()));
    const QString file = partial.fileName();
    partial.close();
    const auto notWritten = [&](const QString& why) {
        QFile::remove(file);
        return failed(QStringLiteral("Impossibile scrivere il foglio di calcolo '%1': %2").arg(file, why));
    };

    const platform::report::CNumericLocale numbersInC;
    // Kept in a local because options.tmpdir points into its bytes until workbook_close.
    QByteArray temporaryFolder = platform::report::workbookTemporaryFolder();
    lxw_workbook_options options{};
    options.tmpdir = temporaryFolder.data();
    Workbook wb{workbook_new_opt(QFile::encodeName(file).constData(), &options)};
    if (!wb.book)
        return notWritten(QStringLiteral("il foglio di calcolo non si può creare"));
    lxw_worksheet* sheet = workbook_add_worksheet(wb.book, nullptr);
    lxw_format* dateFormat = workbook_add_format(wb.book);
    format_set_num_format(dateFormat, "m/d/yyyy");
    lxw_format* textFormat = workbook_add_format(wb.book);
    // "@" is Excel's text format. It is applied to the ticket column only.
    format_set_num_format(textFormat, "@");
    lxw_format* amountFormat = workbook_add_format(wb.book);
    // Shows whole numbers with grouping, while the cell keeps its cents: 1500.5 is stored as
    // 1500.5 and displayed rounded.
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
            // An unreadable date leaves the first cell empty rather than writing its text.
            if (c == 0) {
                if (std::optional<lxw_datetime> when = dateCell(cell))
                    worksheet_write_datetime(sheet, r, col, &*when, dateFormat);
            } else if (c >= kFirstAmountColumn && c <= kLastAmountColumn) {
                const auto amount = platform::amount::Amount::fromItalianText(cell);
                // An unparseable amount is written as 0. A parsed one goes through cents() /
                // 100.0, so a value of 150050 cents is written as 1500.5.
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
    // qMax keeps the range at least D to D when there are fewer than five headers.
    worksheet_set_column(sheet, 3, lxw_col_t(qMax(3, int(headers.size()) - 1)), 14, nullptr);

    // Ownership is taken out of wb so the destructor does not close the workbook a second time.
    lxw_workbook* book = wb.book;
    wb.book = nullptr;
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        return notWritten(QString::fromLocal8Bit(lxw_strerror(closed)) + platform::report::workbookDiskReason(file));
    // The fsync runs only when the written workbook shows no defect; the first reason found is
    // reported.
    QString why = platform::report::workbookDefect(file);
    if (why.isEmpty())
        why = synced(file);
    if (!why.isEmpty())
        return notWritten(why);
    // the winnings of the hall's customers: its users' alone
    platform::paths::protectData(file, platform::paths::dataAccessOf(programFolder));
    const QString placed = placeUnderFreeName(file, folder,
                                              QStringLiteral("Tiket_") + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
    if (placed.isEmpty())
        return failed(QStringLiteral("Impossibile dare un nome al foglio di calcolo nella cartella '%1'.").arg(folder));
    return placed;
}

} // namespace torvincite::VinciteExcel
