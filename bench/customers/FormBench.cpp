// The customer registry on 100,000 customers: opening FrmClienti and stepping
// 1,000 rows forward, against the database layer doing the same reads without a
// form (the customers' snapshot, every field of each row shown, and the
// documents of each customer). Usage: bench_customers [rows] [runs] [steps]
#include "frame/LibraryValues.h"
#include "modules/customers/FrmClienti.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/ui/MessageService.h"
#include "tests/support/FixtureHost.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

using Db = fixture::FixtureHost::Db;

// Customers as a hall records them, and one document for every fifth.
void fill(fixture::FixtureHost& host, int rows)
{
    // There are 25 names, in the same order as the 25 values appended for each customer below.
    const QStringList columns{"CodCliente", "Cognome",  "Nome",     "CodFiscale",   "DataNascita",   "ComuneN",
                              "ProvinciaN", "Cittadinanza", "Indirizzo", "Civico",  "Cap",           "Comune",
                              "Provincia",  "Telefono", "Email",    "Banca",        "Iban",          "TipoDocumento",
                              "NumeroDocumento", "DataRilascio", "DataScadenza", "LuogoRilascio", "AutoritaCompetente",
                              "iddata",     "idoperatore"};
    // Surnames and towns cycle by i modulo 8. For example, i = 9 gets "Bianchi" and "Milano".
    const QStringList surnames{"Rossi", "Bianchi", "Esposito", "Romano", "Colombo", "Ricci", "Marino", "Greco"};
    const QStringList towns{"Roma", "Milano", "Napoli", "Torino", "Palermo", "Genova", "Bologna", "Firenze"};
    QList<QVariantList> customers;
    QList<QVariantList> documents;
    for (int i = 1; i <= rows; ++i) {
        // The code "1-i" is unique per customer, and the documents refer to it. For example, i =
        // 42 gives "1-42".
        const QString code = QStringLiteral("1-%1").arg(i);
        const QString town = towns.at(i % towns.size());
        // The fiscal code pads i modulo 100000 to five digits, so i = 42 gives "RSSMRA00042H501X"
        // and i = 100000 wraps to 00000. Birth dates run from 1940-01-01 plus i modulo 25000 days.
        customers.append({code, surnames.at(i % surnames.size()), QStringLiteral("Nome%1").arg(i),
                          QStringLiteral("RSSMRA%1H501X").arg(i % 100000, 5, 10, QLatin1Char('0')),
                          QDate(1940, 1, 1).addDays(i % 25000), town, QStringLiteral("RM"), QStringLiteral("Italiana"),
                          QStringLiteral("Via del Corso"), QString::number(i % 300), QStringLiteral("00100"), town,
                          QStringLiteral("RM"), QStringLiteral("06 555%1").arg(i), QStringLiteral("c%1@example.com").arg(i),
                          QStringLiteral("Banca Demo"), QStringLiteral("IT00X%1").arg(i, 22, 10, QLatin1Char('0')),
                          QStringLiteral("Carta di Identità"), QStringLiteral("CA%1").arg(i), QDate(2020, 1, 1),
                          QDate(2030, 1, 1), town, QStringLiteral("Comune di ") + town, QDate(2025, 1, 15),
                          QStringLiteral("ADMIN")});
        // Only every fifth customer gets a document (i = 5, 10, ...), so 100,000 customers give
        // 20,000 document rows.
        if (i % 5 == 0)
            documents.append({code, QStringLiteral("Patente"), QDate(2024, 4, 5), QStringLiteral("fronte"),
                              QStringLiteral("Documenti\\%1\\Patente.pdf").arg(code)});
    }
    // Both tables are written through the company database of the host.
    platform::db::Connection& company = host.database(Db::Ditta);
    platform::db::insertRows(company, QStringLiteral("Clienti"), columns, customers);
    platform::db::insertRows(company, QStringLiteral("ClientiDocumenti"),
                             {"CodCliente", "tipodocumento", "Data", "Descrizione", "percorso"}, documents);
}

// The reads the form makes, without it: the snapshot, then per row every field
// and the customer's documents.
qint64 timeDatabase(fixture::FixtureHost& host, int steps)
{
    QElapsedTimer t;
    t.start();
    // One snapshot over all customers, opened inside the timed section.
    const platform::db::RecordsetPtr rs = host.openrecordset(QStringLiteral("select * from Clienti"));
    qint64 check = 0;
    // The loop uses <= so it reads steps + 1 rows: the first row, then one more per step. With
    // 1,000 steps that is 1,001 rows, the row the form should reach after 1,000 Avanti calls.
    for (int step = 0; step <= steps; ++step) {
        for (int i = 0; i < rs->fieldCount(); ++i)
            check += rs->value(i).toString().size();
        // A new parameterized query is opened for each row, bound to that row's CodCliente.
        const platform::db::RecordsetPtr documents = host.openrecordset(
            QStringLiteral("SELECT * FROM ClientiDocumenti WHERE CodCliente=?"), {rs->value(QStringLiteral("CodCliente"))});
        for (documents->moveFirst(); !documents->eof(); documents->moveNext()) {
            for (int i = 0; i < documents->fieldCount(); ++i)
                check += documents->value(i).toString().size();
        }
        rs->moveNext();
    }
    const qint64 ns = t.nsecsElapsed();
    if (check == 0)
        std::exit(1);
    return ns;
}

// The time includes constructing FrmClienti, then calls Avanti the given number of times. The
// checks run after the clock is read.
qint64 timeForm(platform::host::Applicazione& host, int steps, int expectedRows)
{
    QElapsedTimer t;
    t.start();
    torclienti::FrmClienti form(host);
    for (int step = 0; step < steps; ++step)
        form.Avanti();
    const qint64 ns = t.nsecsElapsed();
    // The form must report every customer and the expected position. For example, 1,000 steps over
    // 100,000 rows must show "Banca 1001 di 100000".
    if (form.recordset()->recordCount() != expectedRows
        || form.statusText() != QStringLiteral("Banca %1 di %2").arg(steps + 1).arg(expectedRows)) {
        std::fprintf(stderr, "the form shows \"%s\"\n", qPrintable(form.statusText()));
        std::exit(1);
    }
    return ns;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const int steps = argc > 3 ? std::atoi(argv[3]) : 1000;
    // The fourth argument, the installation descriptions, is required because layOutCompany needs
    // it.
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_customers <rows> <runs> <steps> <installation descriptions>\n");
        return 2;
    }
    QTemporaryDir dir;
    try {
        // Everything from here to the output runs inside the try. A platform::Error from any step
        // is printed as its number and description, with status 1.
        fixture::FixtureHost host(dir.filePath(QStringLiteral("sala")));
        host.setUser(QStringLiteral("ADMIN"));
        host.layOutCompany(QString::fromLocal8Bit(argv[4]), QStringLiteral("company"));
        // Gives the ADMIN user set above a row in operatori, and creates an empty linkrapidi table
        // in the menu database.
        host.exec(Db::Ditta, QStringLiteral("INSERT INTO operatori (CodiceUtente, linkrapidi) VALUES ('ADMIN', 0)"));
        host.exec(Db::Menu, QStringLiteral("CREATE TABLE linkrapidi (id long primary key, modulo text(50), "
                                           "ordine long, Tipo long, Descrizione text(100), Descrizioneestesa text(255), "
                                           "icona text(50), visibilita text(10), dll text(255))"));
        fill(host, rows);

        // The global values must point at the host and hold the operators' recordset before any
        // FrmClienti is constructed.
        frame::LibraryValues& v = frame::valori();
        v.Applicazione = &host;
        v.CodiceEsportazione = QStringLiteral("Anagrafica");
        v.operatore = host.openrecordset(QStringLiteral("select * from operatori"));

        qint64 database = std::numeric_limits<qint64>::max(), form = database;
        // Only the database side gets a warm-up. The form's first run also counts toward its best.
        timeDatabase(host, steps); // warm the page cache
        for (int r = 0; r < runs; ++r)
            database = std::min(database, timeDatabase(host, steps));
        for (int r = 0; r < runs; ++r)
            form = std::min(form, timeForm(host, steps, rows));
        // Resets the globals before the host is destroyed at the end of the try block, so they no
        // longer point at it.
        v = frame::LibraryValues{};

        std::printf("customers: %d, steps: %d, best of %d runs\n", rows, steps, runs);
        std::printf("(a) database layer, the same reads:       %.1f ms\n", database / 1e6);
        std::printf("(b) FrmClienti opened and stepped forward: %.1f ms\n", form / 1e6);
        std::printf("ratio b/a: %.2f\n", double(form) / double(database));
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndDescription()));
        return 1;
    }
    return 0;
}
