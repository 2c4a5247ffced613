// The row copier: winnings of a company on SQLite or on the test command's
// MariaDB copied into the scratch copy of a template database.
#include "PrintFixture.h"

#include "modules/winnings/ModuloStampa.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "tests/support/MariaDbTestServer.h"

#include <QCoreApplication>
#include <algorithm>
#include <QProgressBar>
#include <QTimer>

using platform::db::Connection;
using platform::db::ConnectionPtr;
namespace ModuloStampa = torvincite::ModuloStampa;

namespace {

enum class Origine { SQLite, MariaDB };

// GoogleTest finds this overload by argument lookup in the same namespace and uses it to print the
// parameter in failure messages, so a failing case reads "SQLite" or "MariaDB" instead of raw
// bytes.
void PrintTo(Origine o, std::ostream* os) { *os << (o == Origine::SQLite ? "SQLite" : "MariaDB"); }

// Field list for CopiaRecordset: all eight columns that SetUp fills, comma-separated with no
// blanks. The bad-column test appends names to it, and it relies on blanks not being trimmed.
const QString kCampi = QStringLiteral("id,CodCliente,IdTiket,Vincita,DataOperazione,Inviato,Sincronizzato,Annotazione");

// Runs each test once per Origine. SetUp builds the company's winnings table on the chosen engine,
// inserts three rows and opens the scratch copy of the template. The expected lines show that the
// template brings one row of its own, "MODELLO".
class CopiaTest : public PrintTest, public ::testing::WithParamInterface<Origine> {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because print, path(), scratch() and templateDatabase() used
        // below come from it.
        PrintTest::SetUp();
        const QString installation = testSourceDir() + QStringLiteral("/installation/databases");
        if (GetParam() == Origine::SQLite) {
            connectionString = QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + path(QStringLiteral("ditta.mdb"));
        } else {
            const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
            // The process id in the name keeps parallel test processes on separate databases.
            // Recreating the database drops anything an earlier run left behind.
            mariaDb = QStringLiteral("brx_copia_%1").arg(QCoreApplication::applicationPid());
            // A fatal failure here ends SetUp, and GoogleTest then skips the test body.
            ASSERT_TRUE(server.recreateDatabase(mariaDb));
            connectionString = server.connectionString(mariaDb);
        }
        // the company's winnings table, as the installation describes it
        reporttest::buildInto(installation, connectionString, QStringLiteral("company"));
        // Stays open for the whole test and is released in TearDown before the database is
        // dropped.
        ditta = Connection::open(connectionString);
        const QString insert = QStringLiteral(
            "INSERT INTO ClientiTeste (id, CodCliente, IdTiket, Vincita, DataOperazione, Inviato, Sincronizzato, "
            "Annotazione) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // Row 1 has a null Inviato and a true Sincronizzato, so the null-in-yes/no rule shows up.
        // Its amount is the string "1500.5", which comes back as "1500.5000".
        ditta->execute(insert, {1, QStringLiteral("1-1"), QStringLiteral("T1"), QStringLiteral("1500.5"),
                                QDateTime(QDate(2024, 3, 15), QTime(14, 30)), QVariant(), true, QVariant()});
        // Row 2 has a false Inviato and a null Sincronizzato. Its id is the one the template's own
        // row already holds in mode 1, because the expected lines of those tests leave 1-2 out.
        ditta->execute(insert, {2, QStringLiteral("1-2"), QStringLiteral("T2"), QStringLiteral("250"),
                                QDateTime(QDate(2024, 3, 16), QTime(0, 0)), false, QVariant(), QStringLiteral("nota")});
        // Row 3 has a null amount and a null date, and an empty Annotazione as opposed to a null
        // one. The expected line "||" shows that the empty string survives the copy.
        ditta->execute(insert, {3, QStringLiteral("1-3"), QStringLiteral("T3"), QVariant(), QVariant(), true, false,
                                QStringLiteral("")});
        // Must come after the inserts. righe() later reads the file this opens under scratch().
        print->ApriTemporaneo(templateDatabase());
    }

    void TearDown() override
    {
        // Released before the drop, so the test's own session is no longer on the database when it
        // is removed.
        ditta.reset();
        // Only the MariaDB case sets mariaDb, so the SQLite case drops nothing.
        if (!mariaDb.isEmpty())
            MariaDbTestServer::fromEnvironment().dropDatabase(mariaDb);
        PrintTest::TearDown();
    }

    // Ordered by id, so the copy visits rows 1, 2 and 3 in that order. This keeps the progress
    // values and the "riga 3" of an error deterministic.
    platform::db::RecordsetPtr origine() const
    {
        return ditta->openRecordset(QStringLiteral("SELECT * FROM ClientiTeste ORDER BY id"));
    }

    // The work copy's rows as "CodCliente|IdTiket|Vincita|DataOperazione|Inviato|Sincronizzato|Annotazione",
    // Null as "null", read back from the file.
    std::string righe() const
    {
        // The work connection is closed first, so the rows are read through a fresh connection on
        // the file rather than through whatever the copy left open.
        print->closeWorkConnection();
        auto copia = Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + scratch()
                                      + QStringLiteral("/Prova.mdb"));
        QStringList out;
        auto rs = copia->openRecordset(
            QStringLiteral("SELECT CodCliente, IdTiket, Vincita, DataOperazione, Inviato, Sincronizzato, Annotazione, "
                           "typeof(Inviato) AS t1, typeof(Sincronizzato) AS t2 FROM ClientiTeste ORDER BY CodCliente"));
        for (; !rs->eof(); rs->moveNext()) {
            QStringList campi;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const QVariant v = rs->value(i);
                // Example: 15 March 2024 at 14:30 prints as "2024-03-15T14:30:00", with no offset.
                const QString moment = QStringLiteral("yyyy-MM-ddTHH:mm:ss"); // without the offset SQLite dates carry
                // Null is spelled "null", so an empty string (row 3's Annotazione) stays visible
                // as nothing between two bars.
                campi << (v.isNull() ? QStringLiteral("null")
                          : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(moment)
                                                                 : v.toString());
            }
            out << campi.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }

    QString connectionString;
    QString mariaDb;
    ConnectionPtr ditta;
};

// Mode 1 with key "id" adds only source rows whose id is absent from the work copy, so row 2 is
// skipped. A null Inviato becomes false, while a null Annotazione stays null.
TEST_P(CopiaTest, ModeOneAddsTheRowsWhoseKeyIsMissingNullOnlyBecomingZeroInYesNo)
{
    // The bar starts at 3 of 7 so the test can see that the copy hands it back exactly as it found
    // it.
    QProgressBar barra;
    barra.setMaximum(7);
    barra.setValue(3);
    QList<QPair<int, int>> avanzamento;
    // Records each value change together with the maximum at that moment.
    QObject::connect(&barra, &QProgressBar::valueChanged,
                     [&](int value) { avanzamento.append({value, barra.maximum()}); });

    auto src = origine();
    auto dst = print->ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM ClientiTeste"));
    print->CopiaRecordset(&barra, kCampi, *src, *dst, 1, QStringLiteral("id"));

    EXPECT_EQ(righe(), "1-1|T1|1500.5000|2024-03-15T14:30:00|false|true|null|integer|integer\n"
                       "1-3|T3|null|null|true|false||integer|integer\n"
                       "MODELLO|modello|null|null|false|false|null|integer|integer");
    // The copy sets the maximum to the three source rows, the skipped one included, and steps from
    // 0 to 3. Restoring 7 and 3 afterwards leaves the value unchanged, so no fifth entry appears.
    EXPECT_EQ(avanzamento, (QList<QPair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(barra.maximum(), 7);
    EXPECT_EQ(barra.value(), 3);
    // A skipped duplicate key raises no message box.
    EXPECT_TRUE((*messages)->shown().isEmpty());
}

// From the company's table (on SQLite by the engine, on MariaDB row by row):
// the same rows as from its recordset.
TEST_P(CopiaTest, FromTheCompanysTableAsFromItsRecordset)
{
    QProgressBar barra;
    barra.setMaximum(7);
    barra.setValue(3);
    // The table form: connection, source table, a filter with its parameter (id <> 2, so row 2 is
    // filtered out at the source), and the destination table's name. The result must match the
    // recordset form above.
    print->CopiaRecordset(&barra, kCampi, {ditta, QStringLiteral("ClientiTeste"), QStringLiteral("id <> ?"), {2}},
                          QStringLiteral("ClientiTeste"), 1, QStringLiteral("id"));
    EXPECT_EQ(righe(), "1-1|T1|1500.5000|2024-03-15T14:30:00|false|true|null|integer|integer\n"
                       "1-3|T3|null|null|true|false||integer|integer\n"
                       "MODELLO|modello|null|null|false|false|null|integer|integer");
    EXPECT_EQ(barra.maximum(), 7);
    EXPECT_EQ(barra.value(), 3);
}

// Mode 0 takes no key, so every source row is added, row 2 included. A null progress bar is
// accepted.
TEST_P(CopiaTest, ModeZeroAddsEveryRow)
{
    auto src = origine();
    auto dst = print->ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM ClientiTeste"));
    // Only four columns are listed. DataOperazione and Annotazione stay null even where the source
    // has values, and Sincronizzato takes 0.
    print->CopiaRecordset(nullptr, QStringLiteral("CodCliente,IdTiket,Vincita,Inviato"), *src, *dst, 0,
                                 QString());
    // yes/no columns not listed take their default, 0
    EXPECT_EQ(righe(), "1-1|T1|1500.5000|null|false|false|null|integer|integer\n"
                       "1-2|T2|250.0000|null|false|false|null|integer|integer\n"
                       "1-3|T3|null|null|true|false|null|integer|integer\n"
                       "MODELLO|modello|null|null|false|false|null|integer|integer");
}

TEST_P(CopiaTest, ABadColumnStopsAtOnceWithOneErrorAndWritesNothing)
{
    QProgressBar barra;
    barra.setMaximum(7);
    barra.setValue(3);
    // righe() closes the work connection, so the scratch copy is opened again before the failing
    // copies run.
    const std::string prima = righe();
    print->ApriTemporaneo(templateDatabase());

    struct Caso {
        QString campi;
        QString nominato;
    };
    // Three cases: a column the template lacks, a column neither side has, and " IdTiket" with a
    // leading blank. The error must quote the name exactly as it was given, blank included.
    for (const Caso& c : {Caso{kCampi + QStringLiteral(",Banca"), QStringLiteral("Banca")},     // missing in the template
                          Caso{kCampi + QStringLiteral(",Nulla"), QStringLiteral("Nulla")},     // missing in both
                          Caso{QStringLiteral("id, IdTiket"), QStringLiteral(" IdTiket")}}) { // no blanks trimmed
        auto src = origine();
        auto dst = print->ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM ClientiTeste"));
        try {
            print->CopiaRecordset(&barra, c.campi, *src, *dst, 1, QStringLiteral("id"));
            // ADD_FAILURE rather than FAIL, so a case that wrongly succeeds still lets the
            // remaining cases run.
            ADD_FAILURE() << c.campi.toStdString();
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.description().contains(u'"' + c.nominato + u'"')) << e.description().toStdString();
        }
        // The bar is checked after every case: a bad column is caught before the progress bar is
        // touched.
        EXPECT_EQ(barra.maximum(), 7);
        EXPECT_EQ(barra.value(), 3);
    }
    // The file equals the snapshot taken before the loop, so none of the three attempts wrote a
    // row.
    EXPECT_EQ(righe(), prima);
}

TEST_P(CopiaTest, AValueTheTemplateRefusesRollsTheWholeCopyBack)
{
    // Row 3 is the last source row, so by the time the refusal happens row 1 has already been
    // added. The test then shows that the rollback takes row 1 out too.
    ditta->execute(QStringLiteral("UPDATE ClientiTeste SET IdTiket = ? WHERE id = 3"), {QStringLiteral("TROPPO-LUNGO")});
    const std::string prima = righe();
    print->ApriTemporaneo(templateDatabase());
    QProgressBar barra;
    auto src = origine();
    auto dst = print->ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM ClientiTeste"));
    try {
        print->CopiaRecordset(&barra, kCampi, *src, *dst, 1, QStringLiteral("id"));
        FAIL();
    } catch (const platform::Error& e) {
        // The error names the failing row by its number and names the column.
        EXPECT_TRUE(e.description().contains(QStringLiteral("riga 3"))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("IdTiket"))) << e.description().toStdString();
    }
    EXPECT_EQ(dst->recordCount(), 1); // the snapshot shows the file again
    EXPECT_EQ(righe(), prima);
}

TEST_P(CopiaTest, AnEmptySourceLeavesEverythingAlone)
{
    QProgressBar barra;
    barra.setMaximum(7);
    barra.setValue(3);
    int cambi = 0;
    QObject::connect(&barra, &QProgressBar::valueChanged, [&] { ++cambi; });
    auto src = ditta->openRecordset(QStringLiteral("SELECT * FROM ClientiTeste WHERE id = -1"));
    auto dst = print->ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM ClientiTeste"));
    print->CopiaRecordset(&barra, kCampi, *src, *dst, 0, QString());
    EXPECT_EQ(cambi, 0);
    // Only the template's own row remains: an empty source adds nothing and raises no error.
    EXPECT_EQ(righe(), "MODELLO|modello|null|null|false|false|null|integer|integer");
}

// The copy runs no window messages: no timer (another print, the chat, the close
// flag) runs inside its transaction; one due meanwhile runs after it, and then a
// new print starts normally.
TEST_P(CopiaTest, NoTimerRunsInsideTheCopy)
{
    // Counts timer runs and collects any error a nested ApriTemporaneo raises.
    QStringList rifiuti;
    int tentativi = 0;
    QTimer tentativo;
    tentativo.setSingleShot(true);
    QObject::connect(&tentativo, &QTimer::timeout, [&] {
        ++tentativi;
        try {
            print->ApriTemporaneo(templateDatabase());
        } catch (const platform::Error& e) {
            rifiuti << e.description();
        }
    });
    // A zero-interval single shot becomes due at the next pass of the event loop. It would fire
    // inside the copy only if the copy processed events.
    tentativo.start(0);
    auto src = origine();
    auto dst = print->ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM ClientiTeste"));
    print->CopiaRecordset(nullptr, kCampi, *src, *dst, 1, QStringLiteral("id"));
    EXPECT_EQ(tentativi, 0) << "a timer ran inside the copy";
    const std::string copiate = righe();
    // Two line breaks mean three lines: rows 1 and 3 plus the template row, so the copy finished.
    EXPECT_EQ(std::count(copiate.begin(), copiate.end(), '\n'), 2) << copiate;

    // The pending timer runs here, after the transaction. Its ApriTemporaneo must succeed with no
    // error.
    QCoreApplication::processEvents();
    EXPECT_EQ(tentativi, 1);
    EXPECT_TRUE(rifiuti.isEmpty()) << rifiuti.join(u'\n').toStdString();
}

// The name generator gives each instance a readable suffix: "SQLite" or "MariaDB".
INSTANTIATE_TEST_SUITE_P(Stampe, CopiaTest, ::testing::Values(Origine::SQLite, Origine::MariaDB),
                         [](const auto& param) {
                             return std::string(param.param == Origine::SQLite ? "SQLite" : "MariaDB");
                         });

} // namespace
