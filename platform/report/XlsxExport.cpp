/*
 * Writes the template's export query as a one-sheet xlsx workbook with libxlsxwriter. writeXlsx
 * builds a Writer, which refuses a template without an export query, and hands its write method a
 * path. write fills a bold header row of column titles and then one row a record, choosing how
 * each column's cells are written from its filters or its field type. It then closes the workbook
 * and reads it back. Workbook failures come back as a reason text, while an Error out of a cell is
 * rethrown naming the column and row.
 */
#include "platform/report/XlsxExport.h"

#include "platform/errors/Error.h"
#include "platform/report/CNumericLocale.h"
#include "platform/report/Formats.h"
#include "platform/report/OutputFile.h"
#include "platform/report/WorkbookCheck.h"

#include <QFile>

#include <xlsxwriter.h>

#include <memory>

namespace platform::report {

namespace {

// How a column's cells are written.
enum class Cell { Text, Amount, Number, Date, DateTime };

// A column with no filters takes its field type's default filter, and exactly one filter picks
// that filter. Two or more make a text cell, so a chain such as data then maiuscolo is written as
// formatted text.
Cell cellOf(const ExportColumn& column, int fieldType)
{
    const QString filter = column.filters.isEmpty() ? formats::defaultFilter(fieldType)
                                                    : (column.filters.size() == 1 ? column.filters.first() : QString());
    if (filter == u"importo")
        return Cell::Amount;
    if (filter == u"numero")
        return Cell::Number;
    if (filter == u"data")
        return Cell::Date;
    if (filter == u"dataora")
        return Cell::DateTime;
    return Cell::Text;
}

// Closes the workbook on any early return or exception out of write; write clears book before its
// own close so the workbook is not closed twice.
struct Workbook {
    lxw_workbook* book;
    ~Workbook()
    {
        if (book)
            workbook_close(book);
    }
};

class Writer {
public:
    Writer(const Template& report, const DataSet& data, const QString& title, const QString& author)
        : m_report(report), m_rows(data.rows(report.exportQuery)), m_title(title.toUtf8()), m_author(author.toUtf8())
    {
        if (report.exportQuery.isEmpty())
            throw Error(Error::InvalidProcedureCall,
                        QStringLiteral("Il modello di stampa '%1' non ha colonne per il foglio di calcolo (<export>).")
                            .arg(report.file));
    }

    // Why the workbook could not be written; "" when it is whole.
    QString write(const QString& path)
    {
        // It lives until write ends, so it spans workbook_close as well as the cell writes.
        const CNumericLocale numbersInC;
        QByteArray temporaryFolder = workbookTemporaryFolder();
        lxw_workbook_options options{};
        // options.tmpdir points into temporaryFolder, which therefore must outlive workbook_close
        // below.
        options.tmpdir = temporaryFolder.data();
        Workbook wb{workbook_new_opt(QFile::encodeName(path).constData(), &options)};
        if (!wb.book)
            return QStringLiteral("il foglio di calcolo non si può creare");
        lxw_doc_properties properties{};
        properties.title = m_title.data();
        properties.author = m_author.data();
        workbook_set_properties(wb.book, &properties);
        // A worksheet name is limited to 31 characters, hence the cut; a name libxlsxwriter
        // refuses leaves sheet null, which is caught just below.
        lxw_worksheet* sheet = workbook_add_worksheet(wb.book, m_report.exportQuery.left(31).toUtf8().constData());
        lxw_format* bold = workbook_add_format(wb.book);
        format_set_bold(bold);
        lxw_format* money = workbook_add_format(wb.book);
        format_set_num_format(money, "0.00");
        lxw_format* date = workbook_add_format(wb.book);
        format_set_num_format(date, "dd/mm/yyyy");
        lxw_format* dateTime = workbook_add_format(wb.book);
        format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
        if (!sheet || !bold || !money || !date || !dateTime)
            return QStringLiteral("il foglio di calcolo non si può creare");

        const QList<ExportColumn>& columns = m_report.exportColumns;
        for (int c = 0; c < columns.size(); ++c) {
            worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].title.toUtf8().constData(), bold);
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 16, nullptr);
        }
        // Record r goes to zero-based sheet row r, because row 0 holds the titles: the first
        // record fills row 1, from cell A2 on.
        for (int r = 1; r <= m_rows->recordCount(); ++r) {
            m_rows->setAbsolutePosition(r);
            for (int c = 0; c < columns.size(); ++c) {
                const ExportColumn& column = columns[c];
                const QVariant value = m_rows->value(column.field);
                const int type = m_rows->field(column.field).type;
                try {
                    cell(sheet, lxw_row_t(r), lxw_col_t(c), value, cellOf(column, type), column, type,
                         {money, date, dateTime});
                } catch (const Error& e) {
                    throw Error(e.number(), QStringLiteral("colonna \"%1\" alla riga %2: %3")
                                                .arg(column.field)
                                                .arg(r)
                                                .arg(e.description()));
                }
            }
        }
        lxw_workbook* book = wb.book;
        wb.book = nullptr;
        const lxw_error closed = workbook_close(book);
        // A failed close is reported with the disk reason. A successful one is still read back,
        // because close can answer success for empty or cut parts.
        if (closed != LXW_NO_ERROR)
            return QString::fromLocal8Bit(lxw_strerror(closed)) + workbookDiskReason(path);
        return workbookDefect(path);
    }

private:
    struct Formats {
        lxw_format* money;
        lxw_format* date;
        lxw_format* dateTime;
    };

    static void cell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QVariant& value, Cell kind,
                     const ExportColumn& column, int type, const Formats& f)
    {
        switch (kind) {
        case Cell::Amount:
        case Cell::Number:
            // The cell holds the amount's cents over 100, so 1234567 cents gives 12345.67, and
            // only Amount cells get the two-decimal format. When amountOf yields nothing, the cell
            // is left empty.
            if (const auto a = formats::amountOf(value))
                worksheet_write_number(sheet, row, col, double(a->cents()) / 100.0,
                                       kind == Cell::Amount ? f.money : nullptr);
            return;
        case Cell::Date:
        case Cell::DateTime:
            if (const auto d = formats::dateOf(value)) {
                // "data" writes the day alone; "dataora" keeps the time
                const bool withTime = kind == Cell::DateTime && d->time() != QTime(0, 0);
                const QTime t = withTime ? d->time() : QTime(0, 0);
                // A DateTime value at midnight falls back to the date format, so 31/12/2024
                // 00:00:00 shows as the day alone.
                lxw_datetime when{d->date().year(), d->date().month(), d->date().day(),
                                  t.hour(),         t.minute(),         double(t.second())};
                worksheet_write_datetime(sheet, row, col, &when, withTime ? f.dateTime : f.date);
            }
            return;
        case Cell::Text: {
            const QString text = formats::apply(value, type, column.filters);
            // An empty text leaves the cell blank instead of writing an empty string.
            if (!text.isEmpty())
                worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
            return;
        }
        }
    }

    const Template& m_report;
    db::Recordset* m_rows;
    QByteArray m_title;
    QByteArray m_author;
};

} // namespace

void writeXlsx(const QString& file, const Template& report, const DataSet& data, const QString& title,
               const QString& author, const std::optional<paths::DataAccess>& access)
{
    Writer writer(report, data, title, author);
    // The Writer is built before writeWholeByName runs, so a template without export columns
    // throws before any file is involved; the lambda returns write's reason text for the path it
    // is given.
    writeWholeByName(file, [&](const QString& temporary) { return writer.write(temporary); }, access);
}

} // namespace platform::report
