// CopiaRecordset of many customers (the 27 columns of the declaration print)
// from a company database into the scratch copy of a template, against the
// sqlite3 shell doing the same with ATTACH and INSERT ... SELECT.
// Usage: bench_copia [rows] [runs]
#include "modules/winnings/ModuloStampa.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/paths/Paths.h"
#include "tests/support/FixtureHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

namespace ModuloStampa = torvincite::ModuloStampa;

namespace {

// The 27 columns copied, id first; the company's table also has Banca, which the template lacks.
const QStringList kCampi = QStringLiteral(
    "id,AutoritaCompetente,Cap,Civico,CodCliente,CodFiscale,Cognome,Comune,ComuneN,DataNascita,DataRilascio,"
    "DataScadenza,email,fax,iban,iddata,idoperatore,indirizzo,LuogoRilascio,Nome,Numerodocumento,Provincia,"
    "ProvinciaN,Stato,Telefono,TipoDocumento,Cittadinanza").split(u',');

// DataNascita, DataRilascio, DataScadenza and iddata are the date columns; every other column is
// text(50).
bool isDate(const QString& column)
{
    return column.startsWith(QLatin1String("Data")) || column == u"iddata";
}

// The company's table gets the extra Banca column and the template's does not, so the copy must
// pick out just the listed columns.
QString createClienti(bool withBank)
{
    QStringList columns{QStringLiteral("id counter primary key")};
    for (const QString& c : kCampi.mid(1))
        columns << c + (isDate(c) ? QStringLiteral(" datetime") : QStringLiteral(" text(50)"));
    if (withBank)
        columns << QStringLiteral("Banca text(50)");
    return QStringLiteral("CREATE TABLE Clienti (%1)").arg(columns.join(QStringLiteral(", ")));
}

// Opening a truncated, empty file gives a new database; the sqlite3 shell opens these same files
// below.
platform::db::ConnectionPtr create(const QString& file)
{
    QFile(file).open(QIODevice::WriteOnly);
    return platform::db::Connection::open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file);
}

// The template is copied fresh before the clock starts; the time includes starting the sqlite3
// process.
qint64 timeShell(const QString& templ, const QString& work, const QString& company)
{
    QFile::remove(work);
    QFile::copy(templ, work);
    const QString columns = kCampi.join(u',');
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"),
            {work, QStringLiteral("ATTACH '%1' AS ditta; INSERT INTO Clienti (%2) SELECT %2 FROM ditta.Clienti;")
                       .arg(company, columns)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    return t.nsecsElapsed();
}

// The time covers opening the work copy and the company connection, but not the row count that
// checks the result.
qint64 timeCopy(ModuloStampa::PrintWork& print, const QString& templ, const QString& company, int rows, bool rowByRow)
{
    QElapsedTimer t;
    t.start();
    print.ApriTemporaneo(templ);
    auto ditta = platform::db::Connection::open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + company);
    // Row by row reads through a source recordset into a recordset on the work copy; otherwise the
    // source is given as a connection and a table name.
    if (rowByRow) {
        auto origine = ditta->openRecordset(QStringLiteral("SELECT * FROM Clienti"));
        auto destinazione = print.ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM Clienti"));
        print.CopiaRecordset(nullptr, kCampi.join(u','), *origine, *destinazione, 0, QString());
    } else {
        print.CopiaRecordset(nullptr, kCampi.join(u','), {ditta, QStringLiteral("Clienti"), QString(), {}},
                              QStringLiteral("Clienti"), 0, QString());
    }
    const qint64 ns = t.nsecsElapsed();
    const int copied = print.workConnection().scalar(QStringLiteral("SELECT count(*) FROM Clienti")).toInt();
    print.closeWorkConnection();
    // A wrong count exits with 1 instead of reporting a time for an incomplete copy.
    if (copied != rows) {
        std::fprintf(stderr, "copied %d rows, expected %d\n", copied, rows);
        std::exit(1);
    }
    return ns;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    QTemporaryDir dir;
    // Temporary files go into the same folder as the databases, which is removed when dir goes
    // away.
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    const QString company = dir.filePath(QStringLiteral("Ditta.mdb"));
    const QString templ = dir.filePath(QStringLiteral("Stampa.mdb"));
    {
        auto db = create(company);
        db->execute(createClienti(true));
        platform::db::Transaction tr(*db);
        QStringList marks;
        // 28 placeholders: the 27 listed columns plus Banca.
        for (qsizetype i = 0; i < kCampi.size() + 1; ++i)
            marks << QStringLiteral("?");
        platform::db::Statement insert = db->prepare(
            QStringLiteral("INSERT INTO Clienti (%1,Banca) VALUES (%2)").arg(kCampi.join(u','), marks.join(u',')));
        for (int i = 1; i <= rows; ++i) {
            QVariantList values{i};
            for (const QString& c : kCampi.mid(1))
                values << (isDate(c) ? QVariant(QStringLiteral("1980-05-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')))
                                     : QVariant(QStringLiteral("%1 %2").arg(c).arg(i)));
            values << QStringLiteral("Banca %1").arg(i);
            insert.exec(values);
        }
        tr.commit();
        // The template has the same table without Banca and with no rows.
        create(templ)->execute(createClienti(false));
    }
    const QString work = dir.filePath(QStringLiteral("lavoro.mdb"));
    fixture::FixtureHost host(dir.filePath(QStringLiteral("sala")));
    ModuloStampa::PrintWork print(host, QStringLiteral("Vincite"));
    qint64 a = std::numeric_limits<qint64>::max(), b = a, c = a;
    // The three ways alternate within each run, so a slowdown over time touches all of them alike.
    for (int r = 0; r < runs; ++r) {
        a = std::min(a, timeShell(templ, work, company));
        b = std::min(b, timeCopy(print, templ, company, rows, false));
        c = std::min(c, timeCopy(print, templ, company, rows, true));
    }
    std::printf("rows: %d (27 columns), best of %d runs each, side by side\n", rows, runs);
    std::printf("(a) sqlite3: ATTACH + INSERT ... SELECT into a copy of the template: %.0f ms\n", a / 1e6);
    std::printf("(b) ApriTemporaneo + CopiaRecordset from the company's table (mode 0): %.0f ms\n", b / 1e6);
    std::printf("(c) the same row by row (a source recordset, as for a MariaDB company): %.0f ms\n", c / 1e6);
    std::printf("ratio b/a: %.2f (goal at most 1.5); c/a: %.2f\n", double(b) / double(a), double(c) / double(a));
    return 0;
}
