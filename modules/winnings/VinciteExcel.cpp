#include "modules/winnings/VinciteExcel.h"

#include "platform/amount/Amount.h"
#include "platform/paths/Paths.h"
#include "platform/text/ItalianDate.h"

#include <QFile>

#include <xlsxwriter.h>

namespace torvincite::VinciteExcel {

namespace {

constexpr lxw_row_t kRigaTitolo = 0;
constexpr lxw_row_t kRigaIntestazioni = 2;
constexpr lxw_row_t kPrimaRiga = 3;
constexpr int kColonnaTiket = 1;
constexpr int kPrimoImporto = 3;
constexpr int kUltimoImporto = 5;

struct Cartella {
    lxw_workbook* book;
    ~Cartella()
    {
        if (book)
            workbook_close(book);
    }
};

QByteArray utf8(const QString& text) { return text.toUtf8(); }

} // namespace

QString scrivi(const QString& percorso, const QStringList& headers, const QList<QStringList>& righe,
               const std::function<void(int scritte)>& scritte)
{
    const QString cartella = platform::paths::ensureFolder(percorso, QStringLiteral("documenti"));
    if (cartella.isEmpty())
        return {};
    const QString file = platform::paths::join(cartella, QStringLiteral("EsportazioneAss.xlsx"));
    QFile::remove(file);

    Cartella wb{workbook_new(QFile::encodeName(file).constData())};
    if (!wb.book)
        return {};
    lxw_worksheet* foglio = workbook_add_worksheet(wb.book, nullptr);
    lxw_format* data = workbook_add_format(wb.book);
    format_set_num_format(data, "m/d/yyyy");
    lxw_format* testo = workbook_add_format(wb.book);
    format_set_num_format(testo, "@");
    lxw_format* importo = workbook_add_format(wb.book);
    format_set_num_format(importo, "#,##0_ ;-#,##0 ");
    lxw_format* intestazione = workbook_add_format(wb.book);
    format_set_bold(intestazione);
    format_set_bottom(intestazione, LXW_BORDER_THIN);

    worksheet_write_string(foglio, kRigaTitolo, 3, "Esportazione Tiket ", nullptr);
    for (int c = 0; c < headers.size(); ++c)
        worksheet_write_string(foglio, kRigaIntestazioni, lxw_col_t(c), utf8(headers.at(c)).constData(), intestazione);

    lxw_row_t r = kPrimaRiga;
    int fatte = 0;
    for (const QStringList& riga : righe) {
        for (int c = 0; c < riga.size(); ++c) {
            const QString cella = riga.at(c);
            const lxw_col_t col = lxw_col_t(c);
            if (c == 0) {
                if (const std::optional<QDate> giorno = platform::text::readItalianDate(cella.trimmed())) {
                    lxw_datetime quando{giorno->year(), giorno->month(), giorno->day(), 0, 0, 0};
                    worksheet_write_datetime(foglio, r, col, &quando, data);
                }
            } else if (c >= kPrimoImporto && c <= kUltimoImporto) {
                const auto valore = platform::amount::Amount::fromItalianText(cella);
                worksheet_write_number(foglio, r, col, valore ? double(valore->cents()) / 100.0 : 0.0, importo);
            } else {
                QString t = cella;
                t.replace(QLatin1Char(','), QLatin1Char('.'));
                worksheet_write_string(foglio, r, col, utf8(t).constData(), c == kColonnaTiket ? testo : nullptr);
            }
        }
        ++r;
        if (scritte)
            scritte(++fatte);
    }
    worksheet_set_column(foglio, 0, 0, 12, nullptr);
    worksheet_set_column(foglio, 1, 2, 24, nullptr);
    worksheet_set_column(foglio, 3, lxw_col_t(qMax(3, int(headers.size()) - 1)), 14, nullptr);

    lxw_workbook* book = wb.book;
    wb.book = nullptr;
    return workbook_close(book) == LXW_NO_ERROR ? file : QString();
}

} // namespace torvincite::VinciteExcel
