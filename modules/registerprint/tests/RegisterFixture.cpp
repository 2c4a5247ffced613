/*
 * Builds, in a temporary folder, a hall installation for the register tests: a host whose company
 * database runs on the chosen engine, the menu and customisation databases, the shipped register
 * report and template database, one standard print, three customers and six winnings. window
 * creates the register form with a period. workRows reads the private work copy back as text
 * lines, and boxes and opened split the captured messages into boxes and opened documents.
 * TearDown releases everything in the reverse order of setUpOn.
 */
#include "RegisterFixture.h"

#include "frame/LibraryValues.h"
#include "modules/registerprint/FrmStampaCassa.h"
#include "modules/winnings/ModuloStampa.h"
#include "platform/db/Connection.h"
#include "platform/paths/Paths.h"
#include "platform/report/tests/ReportTestSupport.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>

namespace {

QString installationDescriptions() { return testSourceDir() + QStringLiteral("/installation/databases"); }

} // namespace

RegisterTest::RegisterTest() = default;
RegisterTest::~RegisterTest() = default;

void RegisterTest::setUpOn(platform::db::Engine company)
{
    // The base class must run first, because path() and percorso() depend on the temporary
    // directory it creates.
    TempDirTest::SetUp();
    // TMPDIR points into the test's own directory while the test runs.
    tmp.emplace("TMPDIR", path(QStringLiteral("tmp")));
    QDir().mkpath(path(QStringLiteral("tmp")));
    host = std::make_unique<fixture::FixtureHost>(path(QStringLiteral("sala")), company);
    host->setUser(QStringLiteral("mrossi"));
    host->setNomeDitta(QStringLiteral("Sala Roma"));
    messages.emplace();

    // Both parameter databases are built from the same schema description, menu-schema.
    for (const char* db : {"Parametri/Menu.mdb", "Parametri/Personalizzazioni.mdb"})
        reporttest::buildInto(installationDescriptions(),
                              QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + percorso()
                                  + QLatin1String(db),
                              QStringLiteral("menu-schema"));
    host->layOutCompany(installationDescriptions(), QStringLiteral("company"));
    // the register print as the installation ships it
    reporttest::buildDatabase(installationDescriptions(), percorso(), QStringLiteral("Stampe/Registro.mdb"));
    QFile::copy(testSourceDir() + QStringLiteral("/installation/files/Stampe/Registro.rpt"),
                percorso() + QStringLiteral("Stampe/Registro.rpt"));
    // The installation's own print: id 1 with order 1 in the menu database, under the default
    // print code.
    addPrint(fixture::FixtureHost::Db::Menu, 1, QStringLiteral("Registro antiriciclaggio delle vincite"),
             QStringLiteral("Stampe\\Registro.rpt"), QStringLiteral("Stampe\\Registro.mdb"), 1);

    using Db = fixture::FixtureHost::Db;
    const QString cliente = QStringLiteral(
        "INSERT INTO Clienti (CodCliente, Cognome, Nome, CodFiscale, DataNascita, Banca, TipoDocumento, "
        "NumeroDocumento) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    host->exec(Db::Ditta, cliente, {QStringLiteral("1-1"), QStringLiteral("Rossi"), QStringLiteral("Mario"),
                                    QStringLiteral("RSSMRA70A01H501X"), QDateTime(QDate(1970, 1, 1), QTime(0, 0)),
                                    QStringLiteral("Banca Demo"), QStringLiteral("Carta di Identità"),
                                    QStringLiteral("CA00000AA")});
    host->exec(Db::Ditta, cliente, {QStringLiteral("1-2"), QStringLiteral("Bianchi"), QStringLiteral("Laura"),
                                    QStringLiteral("BNCLRA82C45F205Y"), QVariant(), QVariant(),
                                    QStringLiteral("Patente"), QStringLiteral("MI0000000A")});
    host->exec(Db::Ditta, cliente, {QStringLiteral("1-3"), QStringLiteral("D'Angelo"), QStringLiteral("Giuseppe"),
                                    QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    // Winning 1 falls just before the default period, 2 to 5 fall inside it (two of them on the
    // last day), and 6 falls just after it.
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("T-GEN-31"), QDateTime(QDate(2024, 1, 31), QTime(23, 59)), true);
    addWinning(2, QStringLiteral("1-1"), QStringLiteral("T-FEB-01"), QDateTime(QDate(2024, 2, 1), QTime(0, 0)), true);
    addWinning(3, QStringLiteral("1-2"), QStringLiteral("T-FEB-15"), QDateTime(QDate(2024, 2, 15), QTime(10, 0)));
    addWinning(4, QStringLiteral("1-2"), QStringLiteral("T-FEB-29"), QDateTime(QDate(2024, 2, 29), QTime(0, 0)), false);
    addWinning(5, QStringLiteral("1-1"), QStringLiteral("T-FEB-29-1430"), QDateTime(QDate(2024, 2, 29), QTime(14, 30)));
    addWinning(6, QStringLiteral("1-3"), QStringLiteral("T-MAR-01"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));

    frame::LibraryValues& valori = frame::valori();
    // The shared library values are reset and then filled again, so nothing from an earlier test
    // carries over.
    valori = frame::LibraryValues();
    valori.Applicazione = host.get();
    valori.CodiceStampa = QStringLiteral("Stampe");
    valori.titolo = QStringLiteral("TorStampaA");
}

void RegisterTest::TearDown()
{
    // The form is destroyed before the host, because it was built from a reference to the host.
    form.reset();
    frame::valori() = frame::LibraryValues();
    messages.reset();
    host.reset();
    tmp.reset();
}

void RegisterTest::addPrint(fixture::FixtureHost::Db db, int id, const QString& descrizione,
                            const QString& nomeReport, const QString& nomeTemporaneo, int ordine,
                            const QString& codice) const
{
    host->exec(db,
               QStringLiteral("INSERT INTO stampe (id, codiceStampa, Descrizione, NomeReport, nomeTemporaneo, Ordine) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {id, codice, descrizione, nomeReport, nomeTemporaneo, ordine});
}

void RegisterTest::addWinning(int id, const QString& cliente, const QString& ticket, const QDateTime& data,
                              const QVariant& inviato) const
{
    host->exec(fixture::FixtureHost::Db::Ditta,
               QStringLiteral("INSERT INTO ClientiTeste (id, CodCliente, IdTiket, DataOperazione, Vincita, Detrazione, "
                              "Inviato, TipoPagamento) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, cliente, ticket, data, QStringLiteral("%1.25").arg(1000 + id), QStringLiteral("0.10"), inviato,
                QStringLiteral("Assegno")});
}

torstampaa::FrmStampaCassa& RegisterTest::window(const QDate& dal, const QDate& al)
{
    // Each call replaces any earlier form, so a test works on one window at a time.
    form = std::make_unique<torstampaa::FrmStampaCassa>(*host, frame::valori());
    form->txtDallaData->setDate(dal);
    form->txtAllaData->setDate(al);
    return *form;
}

QString RegisterTest::workCopy() const
{
    // The work copy the print fills, found under the private temporary folder Brixola.
    return platform::paths::privateTempFolder(QStringLiteral("Brixola")) + QStringLiteral("/Registro.mdb");
}

QStringList RegisterTest::workRows(const QString& sql) const
{
    auto copia = platform::db::Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=")
                                                + workCopy());
    QStringList out;
    for (auto rs = copia->openRecordset(sql); !rs->eof(); rs->moveNext()) {
        QStringList campi;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QVariant v = rs->value(i);
            // A null becomes the word null, a date-time is written down to the minute, and any
            // other value goes through toString.
            campi << (v.isNull() ? QStringLiteral("null")
                      : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                                             : v.toString());
        }
        // A row's fields are joined with '|', giving lines such as 1-1|...|null.
        out << campi.join(u'|');
    }
    return out;
}

QStringList RegisterTest::boxes()
{
    QStringList out;
    for (const platform::ui::ShownItem& item : (*messages)->shown())
        if (item.kind == platform::ui::ShownItem::Box)
            out << item.message.title + u'|' + item.message.text;
    return out;
}

QStringList RegisterTest::opened()
{
    QStringList out;
    for (const platform::ui::ShownItem& item : (*messages)->shown())
        if (item.kind == platform::ui::ShownItem::Document)
            out << item.target;
    return out;
}
