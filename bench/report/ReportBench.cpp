// torreport rendering a table of many rows to PDF, against a bare Qt program
// printing the same HTML through QTextDocument to QPdfWriter (bench_bare_pdf).
// Usage: bench_report <torreport> <bench_bare_pdf> [rows] [runs]
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

namespace {

// The time covers process start-up and exit. A crash, a nonzero exit or a failed start exits the
// bench with 1.
qint64 timeProcess(const QString& program, const QStringList& arguments)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        std::exit(1);
    }
    return t.nsecsElapsed();
}

// Writes the text as UTF-8; a file that cannot be opened ends the bench with 1.
void write(const QString& file, const QString& text)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
    f.write(text.toUtf8());
}

// The HTML file and the template share this head, so both PDFs get the same table header.
const char* const kTableHead = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">"
                               "<thead><tr><th>Ticket</th><th>Cliente</th><th>Vincita</th><th>Data</th></tr></thead>";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_report <torreport> <bench_bare_pdf> [rows] [runs]\n");
        return 2;
    }
    const QString torreport = QString::fromLocal8Bit(argv[1]);
    const QString bare = QString::fromLocal8Bit(argv[2]);
    const int rows = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int runs = argc > 4 ? std::atoi(argv[4]) : 3;
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("dati.mdb"));
    // Creates the empty file that the connection then fills as a new database.
    QFile(data).open(QIODevice::WriteOnly);

    // The rows, and the HTML the template gives for them, written here as text.
    QString html = QString::fromLatin1(kTableHead);
    {
        auto db = platform::db::Connection::open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + data);
        db->execute(QStringLiteral("create table Vincite (id counter primary key, IdTiket text(50), "
                                   "CodCliente text(20), Vincita currency, DataOperazione datetime)"));
        platform::db::Transaction tr(*db);
        platform::db::Statement insert =
            db->prepare(QStringLiteral("insert into Vincite (IdTiket, CodCliente, Vincita, DataOperazione) values (?, ?, ?, ?)"));
        // Each row goes to the table and, already formatted, to the HTML. Customers cycle through
        // 1-0..1-4999, and days cycle through all 366 days of 2024: i = 365 is 2024-12-31 and i =
        // 366 is 1 January again.
        for (int i = 0; i < rows; ++i) {
            const QString ticket = QStringLiteral("T%1").arg(i, 8, 10, QLatin1Char('0'));
            const QString cliente = QStringLiteral("1-%1").arg(i % 5000);
            const qint64 cents = 100000 + (i % 900) * 137;
            const QDate day = QDate(2024, 1, 1).addDays(i % 366);
            insert.exec({ticket, cliente,
                         QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')),
                         day.toString(Qt::ISODate)});
            // The amount gets a decimal comma and the date dd/MM/yyyy: i = 1 gives 100137 cents,
            // shown as "1001,37".
            html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3,%4</td><td>%5</td></tr>")
                        .arg(ticket, cliente)
                        .arg(cents / 100)
                        .arg(cents % 100, 2, 10, QLatin1Char('0'))
                        .arg(day.toString(QStringLiteral("dd/MM/yyyy")));
        }
        tr.commit();
    }
    html += QStringLiteral("</table>");
    const QString htmlFile = dir.filePath(QStringLiteral("registro.html"));
    write(htmlFile, html);
    const QString templ = dir.filePath(QStringLiteral("registro.rpt"));
    // The template names dati.mdb without a folder; it lies next to the template in dir. arg fills
    // only %1 with the table head, leaving the {{...}} placeholders for torreport, and the body
    // closes the table.
    write(templ, QStringLiteral(R"(<report version="1" page="A4" margin="15">
  <data file="dati.mdb"/>
  <query name="V">SELECT IdTiket, CodCliente, Vincita, DataOperazione FROM Vincite ORDER BY id</query>
  <header><![CDATA[<p><b>{{report.title}}</b></p>]]></header>
  <body><![CDATA[%1{{#each V}}<tr><td>{{V.IdTiket}}</td><td>{{V.CodCliente}}</td><td>{{V.Vincita|importo}}</td><td>{{V.DataOperazione|data}}</td></tr>{{/each}}</table>]]></body>
  <footer><![CDATA[<p>{{report.author}} - Pagina {{page}} di {{pages}}</p>]]></footer>
</report>)")
                    .arg(QString::fromLatin1(kTableHead)));

    const QStringList bareArgs{htmlFile, dir.filePath(QStringLiteral("bare.pdf"))};
    const QStringList ourArgs{QStringLiteral("render"), templ, QStringLiteral("--data"), data, QStringLiteral("--title"), QStringLiteral("Registro"),
                              QStringLiteral("--author"), QStringLiteral("mrossi - SALA ROMA"), QStringLiteral("--pdf"),
                              dir.filePath(QStringLiteral("torreport.pdf"))};
    // Best of the runs for each program, run alternately.
    qint64 a = std::numeric_limits<qint64>::max(), b = a;
    for (int r = 0; r < runs; ++r) {
        a = std::min(a, timeProcess(bare, bareArgs));
        b = std::min(b, timeProcess(torreport, ourArgs));
    }
    std::printf("rows: %d, best of %d runs each, side by side\n", rows, runs);
    std::printf("(a) bench_bare_pdf: QTextDocument::print of the ready HTML: %.0f ms\n", a / 1e6);
    std::printf("(b) torreport render --pdf (query, placeholders, header and footer on every page): %.0f ms\n", b / 1e6);
    std::printf("ratio b/a: %.2f (goal at most 2)\n", double(b) / double(a));
    return 0;
}
