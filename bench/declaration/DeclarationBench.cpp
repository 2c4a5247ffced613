// "Stampa Scheda Identificazione" on a company of many customers, from the click
// to the preview's first page painted (template copied, customer and winning
// written, report read and laid out, window shown), against a bare Qt program
// showing Qt's print preview of the same page as ready HTML (bench_bare_preview,
// timed from reading its file to its first page painted). Needs BRX_BUILD_DIR
// (brx_mkinstall) and a display (or QT_QPA_PLATFORM=offscreen).
// Usage: bench_declaration <installation/databases> <installation/files> <bench_bare_preview>
//                          [customers] [runs]
#include "bench/hall/BenchHall.h"
#include "controls/searchfield/TorRicerca.h"
#include "frame/LibraryValues.h"
#include "modules/winnings/FrmAnteprima.h"
#include "modules/winnings/FrmVincita.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"
#include "platform/paths/Paths.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ScriptedMessageService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <limits>

using Db = fixture::FixtureHost::Db;

namespace {

// Appends the path, unquoted, to the driver string used to open the work copy.
QString accessFile(const QString& file)
{
    return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + file;
}

// Runs one prepared statement per customer, all inside one transaction that is committed once
// after the loop.
void addCustomers(fixture::FixtureHost& host, int customers)
{
    platform::db::Connection& company = host.database(Db::Ditta);
    platform::db::Transaction transaction(company);
    platform::db::Statement add = company.prepare(QStringLiteral(
        "INSERT INTO Clienti (CodCliente, Cognome, Nome, CodFiscale, DataNascita, ComuneN, ProvinciaN, Indirizzo, "
        "Civico, Cap, Comune, Provincia, TipoDocumento, NumeroDocumento, DataRilascio, DataScadenza, LuogoRilascio, "
        "AutoritaCompetente, Banca, Iban) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // CodFiscale pads i modulo 100 to two digits. The birth date uses year 1950 + i%50, month 1 +
    // i%12 and day 1 + i%28, so every date is valid. For example, i = 13 gives "CGNNMO13A01H501X",
    // 1963-02-14 and "CA000013AA".
    for (int i = 1; i <= customers; ++i)
        add.exec({QStringLiteral("1-%1").arg(i), QStringLiteral("Cognome%1").arg(i), QStringLiteral("Nome%1").arg(i % 97),
                  QStringLiteral("CGNNMO%1A01H501X").arg(i % 100, 2, 10, QLatin1Char('0')),
                  QDate(1950 + i % 50, 1 + i % 12, 1 + i % 28), QStringLiteral("Roma"), QStringLiteral("RM"),
                  QStringLiteral("Via dei Gerani"), QString::number(i % 200), QStringLiteral("00100"),
                  QStringLiteral("Roma"), QStringLiteral("RM"), QStringLiteral("Carta di Identità"),
                  QStringLiteral("CA%1AA").arg(i, 6, 10, QLatin1Char('0')), QDate(2020, 1, 1), QDate(2030, 1, 1),
                  QStringLiteral("Roma"), QStringLiteral("Comune"), QStringLiteral("Banca Demo"),
                  QStringLiteral("IT00X%1").arg(i, 22, 10, QLatin1Char('0'))});
    transaction.commit();
}

// The first painting of a print preview's page view.
class FirstPaint : public QObject {
public:
    // Set by the first paint event on any watched viewport and never reset. Each preview gets a
    // fresh FirstPaint.
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// Filters the viewport of every QGraphicsView under the preview. The filter returns the base
// result, so paints still go ahead.
void watchPages(QWidget* preview, FirstPaint& firstPaint)
{
    for (QGraphicsView* view : preview->findChildren<QGraphicsView*>())
        view->viewport()->installEventFilter(&firstPaint);
}

// The first row of a table of the work copy, by lower-case column name.
QVariantMap firstRow(platform::db::Connection& copy, const QString& table)
{
    // Reads only the current row right after opening. An empty table stops the loop at once and
    // gives an empty map. Keys are lower-cased to match the lower-cased field names of the
    // placeholders.
    QVariantMap row;
    const auto rows = copy.openRecordset(QStringLiteral("SELECT * FROM ") + table);
    for (int i = 0; !rows->eof() && i < rows->fieldCount(); ++i)
        row.insert(rows->field(i).name.toLower(), rows->value(i));
    return row;
}

// Takes the first CDATA block of the element, matching lazily across lines. For example,
// "<body><![CDATA[<p>x</p>]]></body>" gives "<p>x</p>". The result is empty if the element is
// absent.
QString cdata(const QString& report, const char* element)
{
    const QRegularExpression block(QStringLiteral("<%1><!\\[CDATA\\[(.*?)\\]\\]></%1>").arg(QLatin1String(element)),
                                   QRegularExpression::DotMatchesEverythingOption);
    return block.match(report).captured(1);
}

// The page the preview showed, as ready HTML: the template's header, body and
// footer with the work copy's values in place of the placeholders.
QString readyHtml(const QString& reportFile, const QString& workCopy, const QString& title, const QString& author)
{
    QFile file(reportFile);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + reportFile);
    const QString report = QString::fromUtf8(file.readAll());
    auto copy = platform::db::Connection::open(accessFile(workCopy));
    // Maps the query names "vincita" and "cliente" to the first rows of ClientiTeste and Clienti.
    const QMap<QString, QVariantMap> rows{{QStringLiteral("vincita"), firstRow(*copy, QStringLiteral("ClientiTeste"))},
                                          {QStringLiteral("cliente"), firstRow(*copy, QStringLiteral("Clienti"))}};
    QString html = cdata(report, "header") + cdata(report, "body") + cdata(report, "footer");
    // Matches {{query.field}} followed by any number of |filter suffixes. For example,
    // "{{Cliente.Cognome|maiuscolo}}" gives query "cliente", field "cognome" and filters
    // "|maiuscolo".
    const QRegularExpression placeholder(QStringLiteral("\\{\\{([A-Za-z]+)\\.([A-Za-z]+)((?:\\|[a-z]+)*)\\}\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between matches unchanged. The variable last holds the end of the
        // previous match.
        out += html.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString query = m.captured(1).toLower();
        // The "report" query gives the title when the field is "title" and the author for any
        // other field. An unknown query or field gives an invalid QVariant, which becomes empty
        // text.
        const QVariant value = query == u"report" ? QVariant(m.captured(2) == u"title" ? title : author)
                                                  : rows.value(query).value(m.captured(2).toLower());
        // Dates and date-times become dd/MM/yyyy, and the time of day is dropped.
        QString text = value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate
            ? value.toDate().toString(QStringLiteral("dd/MM/yyyy"))
            : value.toString();
        // Upper-cases the text when any filter contains "maiuscolo". Other filters are ignored.
        if (m.captured(3).contains(QStringLiteral("maiuscolo")))
            text = text.toUpper();
        // Escaped because the value is placed inside HTML.
        out += text.toHtmlEscaped();
    }
    out += html.mid(last);
    // {{pages}} and {{page}} contain no dot, so the placeholder pattern leaves them. Here they are
    // both set to 1, for a single page.
    out.replace(QStringLiteral("{{pages}}"), QStringLiteral("1")).replace(QStringLiteral("{{page}}"), QStringLiteral("1"));
    return out;
}

// Runs the program on the HTML path and reads the nanoseconds it prints. Output that is not a
// number gives 0.
qint64 barePreview(const QString& program, const QString& html)
{
    QProcess p;
    p.start(program, {html});
    // A timeout after 60 s, a crash or a nonzero exit passes the program's standard error to fail.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toLongLong();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        fail(QStringLiteral("usage: bench_declaration <installation/databases> <installation/files> "
                            "<bench_bare_preview> [customers] [runs]"));
    const QString descriptions = QString::fromLocal8Bit(argv[1]);
    const QString files = QString::fromLocal8Bit(argv[2]);
    const QString bare = QString::fromLocal8Bit(argv[3]);
    // The defaults are 100,000 customers and 5 runs.
    const int customers = argc > 4 ? std::atoi(argv[4]) : 100000;
    const int runs = argc > 5 ? std::atoi(argv[5]) : 5;

    BenchHall hall;
    fixture::FixtureHost& host = hall.host;
    const QString folder = host.percorso();
    try {
        host.layOutCompany(descriptions, QStringLiteral("database/Demo.mdb"));
        host.layOut(Db::Menu, descriptions, QStringLiteral("Parametri/Menu.mdb"));
    } catch (const platform::Error& e) {
        fail(e.description());
    }
    // Runs the brx_mkinstall tool from BRX_BUILD_DIR with --only Stampe/Dichiarazione.mdb. The
    // report template is copied in next to it.
    runOrFail(qEnvironmentVariable("BRX_BUILD_DIR") + QStringLiteral("/tools/brx_mkinstall"),
              {descriptions, folder, QStringLiteral("--only"), QStringLiteral("Stampe/Dichiarazione.mdb")});
    const QString reportFile = folder + QStringLiteral("Stampe/Dichiarazione.rpt");
    QFile::copy(files + QStringLiteral("/Stampe/Dichiarazione.rpt"), reportFile);
    // The customers are added after the layout, into the company database.
    addCustomers(host, customers);

    // The global values are set before FrmVincita is constructed.
    frame::valori().Applicazione = &host;
    frame::valori().titolo = QStringLiteral("TorVincite");
    platform::ui::ScopedScriptedMessages messages;
    torvincite::FrmVincita form(host, frame::valori());
    form.show();
    // Picks the middle customer. For example, 100,000 customers give "1-50000".
    form.txeCliente->setText(QStringLiteral("1-%1").arg(customers / 2));
    form.txtValore->setText(QStringLiteral("1500"));
    // Delivers a focus-out to the value field synchronously, as leaving the field would.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(form.txtValore, &out);

    QElapsedTimer clock;
    qint64 ours = std::numeric_limits<qint64>::max();
    qint64 first = -1;
    QString title;
    // Handles only an FrmAnteprima. Any other dialog handed to the runner returns without being
    // shown.
    form.setDialogRunner([&](QDialog& dialog) {
        auto* preview = qobject_cast<torvincite::FrmAnteprima*>(&dialog);
        if (!preview)
            return;
        FirstPaint firstPaint;
        watchPages(preview->Report1->preview(), firstPaint);
        preview->show();
        QElapsedTimer limit;
        limit.start();
        // Processes events in 10 ms slices until the first paint or until 60 s have passed.
        while (!firstPaint.painted && limit.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!firstPaint.painted)
            fail(QStringLiteral("the preview was never painted"));
        // The clock started just before the click, so this is click to first paint. Closing the
        // preview is not counted.
        ours = std::min(ours, clock.nsecsElapsed());
        // Keeps the first run's time on its own. It stays -1 if no preview ever opened.
        if (first < 0)
            first = clock.nsecsElapsed();
        // The title is kept so that readyHtml can fill the {{report.title}} placeholder.
        title = preview->Report1->report()->title();
        preview->close();
    });
    for (int r = 0; r < runs; ++r) {
        // Cleared each run, so only messages from this click are checked.
        messages->clear();
        clock.start();
        form.CmdStampaTiket->click();
        if (!messages->shown().isEmpty())
            fail(QStringLiteral("the print stopped: ") + messages->shownTexts().join(u'\n'));
    }

    // The copy the print wrote in the private temp folder temp1. readyHtml reads the values shown
    // from it.
    const QString workCopy = platform::paths::privateTempFolder(QStringLiteral("temp1")) + QStringLiteral("/Dichiarazione.mdb");
    const QString html = hall.dir.filePath(QStringLiteral("pagina.html"));
    {
        QFile page(html);
        if (!page.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write ") + html);
        // The author text is the same one the winnings form uses, so both pages show the same
        // text.
        page.write(readyHtml(reportFile, workCopy, title, torvincite::testoAutore(host, torvincite::AuthorForm::Winnings))
                       .toUtf8());
    }
    qint64 theirs = std::numeric_limits<qint64>::max();
    // The bare program gets no warm-up, only the best of its runs.
    for (int r = 0; r < runs; ++r)
        theirs = std::min(theirs, barePreview(bare, html));

    std::printf("customers: %d, best of %d runs each\n", customers, runs);
    std::printf("(a) \"Stampa Scheda Identificazione\": click to the preview's first page painted: %.1f ms\n", ours / 1e6);
    std::printf("    the first click, the program's first preview: %.1f ms\n", first / 1e6);
    std::printf("(b) bare Qt: the same page as ready HTML to QPrintPreviewDialog's first page painted: %.1f ms\n",
                theirs / 1e6);
    // For example, 90 ms against 30 ms gives 3.00, which meets the stated goal of at most 3.
    std::printf("ratio a/b: %.2f (goal at most 3); first click against b: %.2f\n", double(ours) / double(theirs),
                double(first) / double(theirs));
    return 0;
}
