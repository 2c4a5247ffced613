// Times whole Schemora runs (structure and reference data stages, in process):
// a company already up to date with the installation's full reference
// structure (checked to come out with the structure it had), an empty company, and synthetic references of 10, 50 and 200
// tables, up to date and empty.
//   schemora_bench <installation folder> [repetitions]
#include "tools/schemaupgrade/Aggiornamento.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QTextStream out(stdout);

platform::db::ConnectionPtr apri(const QString& file)
{
    platform::db::ConnectionInfo info;
    info.engine = platform::db::Engine::Access;
    info.file = file;
    return platform::db::Connection::open(info);
}

void vuoto(const QString& file)
{
    QFile::remove(file);
    QFile f(file);
    f.open(QIODevice::WriteOnly);
}

void copia(const QString& da, const QString& a)
{
    QFile::remove(a);
    if (!QFile::copy(da, a))
        throw std::runtime_error(("cannot copy " + da + " to " + a).toStdString());
    QFile(a).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A program folder with the suite database naming company BENCH (database/Bench.mdb).
void preparaCartella(const QString& cartella)
{
    QDir().mkpath(cartella + QStringLiteral("/Parametri"));
    QDir().mkpath(cartella + QStringLiteral("/database"));
    const QString suite = cartella + QStringLiteral("/Parametri/Brixola.mdb");
    vuoto(suite);
    auto c = apri(suite);
    c->execute(QStringLiteral("CREATE TABLE aziende (id counter primary key, CodiceAzienda text(50), connessione text(255), "
                              "Database text(255), connessione2 text(255), AddPath yes/no)"));
    c->execute(QStringLiteral("INSERT INTO aziende (CodiceAzienda, connessione, Database, connessione2, AddPath) "
                              "VALUES ('BENCH', 'Driver={Microsoft Access Driver (*.mdb)};Dbq=', 'Bench.mdb', ';Uid=Admin;Pwd=;', True)"));
}

// A reference of n tables of 12 columns and 2 indexes each, with DatiSistema.
void riferimentoSintetico(const QString& file, int n)
{
    vuoto(file);
    auto c = apri(file);
    platform::db::Transaction t(*c);
    c->execute(QStringLiteral("CREATE TABLE DatiSistema (id counter primary key, nometabella text(50), nomechiave text(50), "
                              "tipo text(1), aggiorna text(1))"));
    for (int i = 0; i < n; ++i) {
        const QString nome = QStringLiteral("Tabella%1").arg(i, 3, 10, QLatin1Char('0'));
        c->execute(QStringLiteral("CREATE TABLE %1 (id counter primary key, Codice text(20), Descrizione text(100), "
                                  "Note memo, Importo currency, Quantita long, Prezzo double, Data datetime, Attivo yes/no, "
                                  "Riferimento text(50), idoperatore text(50), iddata datetime)").arg(nome));
        c->execute(QStringLiteral("CREATE INDEX %1_Codice ON %1 (Codice)").arg(nome));
        c->execute(QStringLiteral("CREATE INDEX %1_Data ON %1 (Data, Codice)").arg(nome));
    }
    t.commit();
}

struct Misura {
    double mediana = 0;
    double minimo = 0;
};

Misura misura(int ripetizioni, const std::function<void()>& prima, const QString& cartella)
{
    QList<double> tempi;
    for (int i = 0; i < ripetizioni; ++i) {
        prima();
        schemora::AvanzamentoMuto avanzamento;
        schemora::Aggiornamento aggiornamento(*schemora::RigaComando::leggi(cartella + QStringLiteral(",BENCH")), avanzamento);
        QElapsedTimer orologio;
        orologio.start();
        aggiornamento.esegui();
        tempi.append(orologio.nsecsElapsed() / 1e6);
    }
    std::sort(tempi.begin(), tempi.end());
    return {tempi.at(tempi.size() / 2), tempi.first()};
}

void riga(const QString& caso, int tabelle, const Misura& m)
{
    out << caso.leftJustified(40) << QString::number(tabelle).rightJustified(7)
        << QString::number(m.mediana, 'f', 1).rightJustified(12) << QString::number(m.minimo, 'f', 1).rightJustified(10)
        << Qt::endl;
}

int conta(const QString& file)
{
    auto c = apri(file);
    return c->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                    "AND name NOT LIKE 'ExtractCatalog%'")).toInt();
}

// The company's structure as its definitions; the scratch tables are not the company's.
QString schema(const QString& file)
{
    auto c = apri(file);
    auto r = c->openRecordset(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'ExtractCatalog%' "
                                             "ORDER BY type, name"));
    QString testo;
    for (r->moveFirst(); !r->eof(); r->moveNext())
        testo += r->text(QStringLiteral("type")) + u'|' + r->text(QStringLiteral("name")) + u'|'
            + r->text(QStringLiteral("sql")) + u'\n';
    return testo;
}

// An up-to-date company must come out of the runs with the structure it had.
Misura misuraAggiornata(int ripetizioni, const QString& cartella, const QString& ditta)
{
    const QString prima = schema(ditta);
    const Misura m = misura(ripetizioni, [] {}, cartella);
    if (schema(ditta) != prima)
        throw std::runtime_error("a run on an up-to-date company changed its structure");
    return m;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: schemora_bench <installation folder> [repetitions]\n");
        return 2;
    }
    const QString installazione = args.at(1);
    const int ripetizioni = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 5;

    QTemporaryDir dir;
    const QString cartella = dir.path();
    preparaCartella(cartella);
    const QString riferimento = cartella + QStringLiteral("/Parametri/StrutturaBase.mdb");
    const QString ditta = cartella + QStringLiteral("/database/Bench.mdb");
    const QString originale = cartella + QStringLiteral("/riferimento-originale.mdb");

    out << QStringLiteral("case").leftJustified(40) << QStringLiteral("tables").rightJustified(7)
        << QStringLiteral("median ms").rightJustified(12) << QStringLiteral("min ms").rightJustified(10) << Qt::endl;
    try {
        // The installation's reference structure and demo company.
        copia(installazione + QStringLiteral("/Parametri/StrutturaBase.mdb"), riferimento);
        copia(riferimento, originale);
        const int tabelle = conta(originale);
        copia(installazione + QStringLiteral("/database/Demo.mdb"), ditta);
        misura(1, [] {}, cartella); // brings the demo company up to date
        riga(QStringLiteral("installation reference, up to date"), tabelle, misuraAggiornata(ripetizioni, cartella, ditta));
        riga(QStringLiteral("installation reference, empty company"), tabelle,
             misura(ripetizioni, [&] { vuoto(ditta); }, cartella));

        for (int n : {10, 50, 200}) {
            riferimentoSintetico(originale, n);
            copia(originale, riferimento);
            copia(originale, ditta);
            riga(QStringLiteral("synthetic, up to date"), n + 1, misuraAggiornata(ripetizioni, cartella, ditta));
            riga(QStringLiteral("synthetic, empty company"), n + 1, misura(ripetizioni, [&] { vuoto(ditta); }, cartella));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "schemora_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
