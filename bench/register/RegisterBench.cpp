// The register print's "&PDF" for a company with many winnings in the period,
// from the handler's start to the PDF closed (work copy filled, register laid
// out and written), against LibreOffice converting the same rows and columns
// from CSV to PDF headless, with a fresh profile each time (start-up included).
// Usage: bench_register <installation/databases> <installation/files> <brx_mkinstall> <soffice>
//                       [winnings] [customers] [runs]
#include "bench/hall/BenchHall.h"
#include "frame/LibraryValues.h"
#include "modules/registerprint/FrmStampaCassa.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/ui/ScriptedMessageService.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <limits>

using Db = fixture::FixtureHost::Db;

namespace {

// Doubles every quote and wraps the whole field in quotes, so commas and quotes stay inside one
// CSV field: a"b becomes "a""b".
QString csvField(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

struct Customer {
    QString code, surname, name, fiscal, born, place, province, address, town, document, number;
};

// Every field is derived from i, so the same i always gives the same customer. For i = 7: code
// "1-7", name "Nome7", fiscal code "CGNNMO07A01H501X", birth "1957-08-17", address "Via dei Gerani
// 7", document number "CA00007AA".
Customer customer(int i)
{
    return {QStringLiteral("1-%1").arg(i),        QStringLiteral("Cognome%1").arg(i),
            QStringLiteral("Nome%1").arg(i % 97), QStringLiteral("CGNNMO%1A01H501X").arg(i % 100, 2, 10, QLatin1Char('0')),
            QStringLiteral("19%1-0%2-1%3").arg(50 + i % 50).arg(1 + i % 9).arg(i % 10),
            QStringLiteral("Roma"),               QStringLiteral("RM"),
            QStringLiteral("Via dei Gerani %1").arg(i % 200), QStringLiteral("Roma"),
            QStringLiteral("Carta di Identità"),  QStringLiteral("CA%1AA").arg(i, 5, 10, QLatin1Char('0'))};
}

// The company's rows, and the CSV of the register's rows and columns.
void fill(fixture::FixtureHost& host, int winnings, int customers, const QString& csv)
{
    // One transaction holds every insert; nothing is committed until the end of fill.
    platform::db::Connection& company = host.database(Db::Ditta);
    platform::db::Transaction transaction(company);
    platform::db::Statement addCustomer = company.prepare(QStringLiteral(
        "INSERT INTO Clienti (CodCliente, Cognome, Nome, CodFiscale, DataNascita, ComuneN, ProvinciaN, Indirizzo, "
        "Civico, Comune, Provincia, TipoDocumento, NumeroDocumento, Banca, Iban) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?)"));
    // Codes run from 1-1 to 1-customers, the same codes the winnings loop picks from.
    for (int i = 1; i <= customers; ++i) {
        const Customer c = customer(i);
        addCustomer.exec({c.code, c.surname, c.name, c.fiscal, c.born, c.place, c.province, c.address,
                          QString::number(i % 50), c.town, c.province, c.document, c.number,
                          QStringLiteral("Banca Demo"), QStringLiteral("IT00X%1").arg(i, 22, 10, QLatin1Char('0'))});
    }
    platform::db::Statement addWinning = company.prepare(QStringLiteral(
        "INSERT INTO ClientiTeste (CodCliente, DataOperazione, IdTiket, Apparecchio, Vincita, Detrazione, Valore, "
        "TipoPagamento, Inviato) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QFile out(csv);
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write ") + csv);
    // The header row has 11 columns, the same order as the row built below.
    out.write("Data,Ticket,Apparecchio,Beneficiario,Codice fiscale,Nascita,Residenza,Documento,Vincita,Detrazione,"
              "Pagamento\n");
    const QDateTime first(QDate(2024, 2, 1), QTime(9, 0));
    // a few outside the period on either side
    for (int i = -10; i < winnings + 10; ++i) {
        // Runs winnings + 20 times in all: i = -10..-1 are the ten rows before the period and i =
        // winnings..winnings + 9 the ten after it. The customer cycles from 1 upward, starting
        // with customer 1 at i = -10.
        const Customer c = customer(1 + (i + 10) % customers);
        // the period's over 28 days from the 1st at 09:00, the others on the days before and after it
        const QDateTime when = i < 0           ? first.addDays(-1).addSecs(i * 60)
                               : i >= winnings ? first.addDays(29).addSecs((i - winnings) * 60)
                                               : first.addSecs(qint64(i) * 28 * 24 * 3600 / winnings);
        // i % 900 is negative for the rows before the period: i = 3 gives 100411 cents, "1004.11",
        // and i = -1 gives 99863 cents, "998.63". The largest value is 223163 cents, at i = 899.
        const qint64 cents = 100000 + (i % 900) * 137;
        const QString amount = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        // Tickets count from T00000000 at i = -10, so they are unique and always have eight
        // digits, which the PDF check below relies on.
        const QString ticket = QStringLiteral("T%1").arg(i + 10, 8, 10, QLatin1Char('0'));
        addWinning.exec({c.code, when, ticket, QStringLiteral("AWP-%1").arg(i % 40), amount, QStringLiteral("0.10"),
                         amount, QStringLiteral("Assegno"), QVariant()});
        // Rows outside the period go to the database only, so the CSV holds just the rows the
        // register should print.
        if (i < 0 || i >= winnings)
            continue;
        // The CSV row is laid out as a register row: surname in capitals before the name, birth,
        // residence and document each joined with spaces, and the amount with a decimal comma.
        const QStringList row{when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), ticket, QStringLiteral("AWP-%1").arg(i % 40),
                              c.surname.toUpper() + u' ' + c.name, c.fiscal, c.born + u' ' + c.place + u' ' + c.province,
                              c.address + u' ' + c.town + u' ' + c.province, c.document + u' ' + c.number,
                              QString(amount).replace(u'.', u','), QStringLiteral("0,10"), QStringLiteral("Assegno")};
        QStringList fields;
        for (const QString& f : row)
            fields << csvField(f);
        out.write((fields.join(u',') + u'\n').toUtf8());
    }
    transaction.commit();
}

// Takes what follows "Pages:" in pdfinfo's output, up to the end of that line. It is empty if
// pdfinfo prints no such line.
QString pageCount(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(-1);
    return QString::fromUtf8(info.readAllStandardOutput()).section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0).trimmed();
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is built, so the form can run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 5)
        fail(QStringLiteral("usage: bench_register <installation/databases> <installation/files> <brx_mkinstall> "
                            "<soffice> [winnings] [customers] [runs]"));
    const QString descriptions = QString::fromLocal8Bit(argv[1]);
    const QString files = QString::fromLocal8Bit(argv[2]);
    const QString builder = QString::fromLocal8Bit(argv[3]);
    const QString soffice = QString::fromLocal8Bit(argv[4]);
    // atoi gives 0 for an argument that is not a number.
    const int winnings = argc > 5 ? std::atoi(argv[5]) : 10000;
    const int customers = argc > 6 ? std::atoi(argv[6]) : 5000;
    const int runs = argc > 7 ? std::atoi(argv[7]) : 3;

    BenchHall hall;
    fixture::FixtureHost& host = hall.host;
    const QString folder = host.percorso();
    // Both parameter databases get the menu schema from brx_mkinstall.
    for (const char* db : {"Parametri/Menu.mdb", "Parametri/Personalizzazioni.mdb"})
        runOrFail(builder, {descriptions, QStringLiteral("--connection"),
                            QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + folder + QLatin1String(db),
                            QStringLiteral("--only"), QStringLiteral("menu-schema")});
    runOrFail(builder, {descriptions, QStringLiteral("--connection"),
                        QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + folder
                            + QStringLiteral("database/Ditta.mdb"),
                        QStringLiteral("--only"), QStringLiteral("company")});
    // Builds the register's work template; the .rpt layout it goes with is copied next to it
    // below.
    runOrFail(builder, {descriptions, folder, QStringLiteral("--only"), QStringLiteral("Stampe/Registro.mdb")});
    QFile::copy(files + QStringLiteral("/Stampe/Registro.rpt"), folder + QStringLiteral("Stampe/Registro.rpt"));
    // Registers the print in the menu's stampe table, with the report file and the work copy as
    // paths relative to the folder.
    host.exec(Db::Menu, QStringLiteral("INSERT INTO stampe (id, codiceStampa, Descrizione, NomeReport, nomeTemporaneo, "
                                       "Ordine) VALUES (1, 'Registro', 'Registro antiriciclaggio delle vincite', "
                                       "'Stampe\\Registro.rpt', 'Stampe\\Registro.mdb', 1)"));
    const QString csv = hall.dir.filePath(QStringLiteral("registro.csv"));
    fill(host, winnings, customers, csv);

    // The shared frame values must point at the host before the form is built from them.
    frame::valori().Applicazione = &host;
    frame::valori().titolo = QStringLiteral("TorStampaA");
    // Messages and shown documents are recorded here instead of being displayed, which is how the
    // PDF's path is found below.
    platform::ui::ScopedScriptedMessages messages;
    torstampaa::FrmStampaCassa window(host, frame::valori());
    window.txtDallaData->setDate(QDate(2024, 2, 1));
    window.txtAllaData->setDate(QDate(2024, 2, 29));

    // Each time keeps the best run, so all three start at the largest value and min lowers them.
    qint64 ours = std::numeric_limits<qint64>::max(), theirs = ours, workCopy = ours;
    QString pdf;
    for (int r = 0; r < runs; ++r) {
        // Cleared each run, so shown() holds only what this click produced.
        messages->clear();
        QElapsedTimer clock;
        clock.start();
        window.CmdPdf_Click();
        ours = std::min(ours, clock.nsecsElapsed());
        // A good run shows exactly one item, a Document whose target is the PDF just written;
        // anything else ends the bench.
        if (messages->shown().size() != 1 || messages->shown().first().kind != platform::ui::ShownItem::Document)
            fail(QStringLiteral("the PDF was not made: ") + messages->shownTexts().join(u'\n'));
        pdf = messages->shown().first().target;
        clock.start();
        // The work copy is timed again by itself; any result but 1 ends the bench.
        if (window.CaricaDati() != 1)
            fail(QStringLiteral("the work copy was not filled: ") + messages->shownTexts().join(u'\n'));
        workCopy = std::min(workCopy, clock.nsecsElapsed());

        // A new profile folder each run, so every LibreOffice run pays its full start-up with a
        // fresh profile.
        const QString profile = hall.dir.filePath(QStringLiteral("profile%1").arg(r));
        clock.start();
        runOrFail(soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                            QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--convert-to"),
                            QStringLiteral("pdf"), QStringLiteral("--outdir"), hall.dir.filePath(QStringLiteral("lo")), csv});
        theirs = std::min(theirs, clock.nsecsElapsed());
    }
    // The page counts come from the last run's files.
    const QString pages = pageCount(pdf);
    const QString anchorPages = pageCount(hall.dir.filePath(QStringLiteral("lo/registro.pdf")));
    // a winning's row read back from the PDF's text: its ticket, tax code and payment on one line
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(-1);
    // Matches an eight-digit ticket, a tax code shaped like those customer() makes, and the
    // payment type, all on one line of pdftotext's layout output.
    static const QRegularExpression row(QStringLiteral("T\\d{8} .*[A-Z]{6}\\d{2}A01H501X.* Assegno"));
    qsizetype oneLine = 0;
    for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split(u'\n'))
        oneLine += row.match(line).hasMatch() ? 1 : 0;
    std::printf("winnings in the period: %d, customers: %d, best of %d runs each, side by side\n", winnings, customers, runs);
    std::printf("(a) TorStampaA \"&PDF\": work copy filled, %s-page register written: %.0f ms\n", qPrintable(pages), ours / 1e6);
    std::printf("    of which the work copy alone (CaricaDati: template copied, customers and winnings copied): %.0f ms\n",
                workCopy / 1e6);
    std::printf("    rows with ticket, tax code and payment on one line of the PDF's text: %lld of %d\n",
                static_cast<long long>(oneLine), winnings);
    std::printf("(b) LibreOffice headless, fresh profile: the same rows from CSV to PDF, %s pages: %.0f ms\n",
                qPrintable(anchorPages), theirs / 1e6);
    // The goal compares the whole click with LibreOffice's whole conversion, start-up included.
    std::printf("ratio a/b: %.2f (goal at most 0.25)\n", double(ours) / double(theirs));
    return 0;
}
