// The command line, the engine rule on `connessione`, the index-name cut and
// the progress of a stage.
#include "tools/schemaupgrade/Avanzamento.h"
#include "tools/schemaupgrade/ConnessioneDitta.h"
#include "tools/schemaupgrade/LettoreCatalogo.h"
#include "tools/schemaupgrade/RigaComando.h"

#include "tools/schemaupgrade/tests/InstallazioneProva.h"

#include "tests/support/TempDirTest.h"

#include <QDir>
#include <cctype>
#include <gtest/gtest.h>

using namespace schemora;

// One command-line case: the text, whether it must parse, and the folder and company code expected
// when it does; the last two are unused when it must not.
struct CasoRiga {
    const char* testo;
    bool valida;
    const char* cartella;
    const char* codice;
};

// Every byte that is not a letter or digit prints as '_', so /srv/sala,ABC shows as _srv_sala_ABC;
// the cast to unsigned char keeps bytes above 127 valid for isalnum.
void PrintTo(const CasoRiga& c, std::ostream* os)
{
    for (const char* p = c.testo; *p; ++p)
        *os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

class RigaComandoTest : public ::testing::TestWithParam<CasoRiga> {};

TEST_P(RigaComandoTest, SplitsAtTheCommas)
{
    const CasoRiga& c = GetParam();
    const auto riga = RigaComando::leggi(QString::fromUtf8(c.testo));
    ASSERT_EQ(riga.has_value(), c.valida) << c.testo;
    if (!c.valida)
        return;
    EXPECT_EQ(riga->cartellaProgramma, QString::fromUtf8(c.cartella));
    EXPECT_EQ(riga->codiceAzienda, QString::fromUtf8(c.codice));
}

// A forward-slash folder gains a trailing '/', spaces around both fields are trimmed, a backslash
// folder keeps its own ending, anything after the code is dropped, and text with no comma is
// rejected; a lone comma gives the folder '/' and an empty code.
INSTANTIATE_TEST_SUITE_P(
    Casi, RigaComandoTest,
    ::testing::Values(CasoRiga{"/srv/sala,ABC", true, "/srv/sala/", "ABC"},
                      CasoRiga{" /srv/sala/ , ABC ", true, "/srv/sala/", "ABC"},
                      CasoRiga{"C:\\Suite\\ , ABC", true, "C:\\Suite\\", "ABC"},
                      CasoRiga{"/srv/sala,ABC,altro", true, "/srv/sala/", "ABC"},
                      // a folder holding a comma is cut there
                      CasoRiga{"/srv/sala,due,ABC", true, "/srv/sala/", "due"},
                      CasoRiga{",", true, "/", ""},
                      CasoRiga{"/srv/sala", false, "", ""},
                      CasoRiga{"", false, "", ""}));

struct CasoMotore {
    const char* connessione;
    bool addPath;
    const char* motore;
    const char* stringa; // "%1" stands for the program folder
};

void PrintTo(const CasoMotore& c, std::ostream* os)
{
    // Test names must not carry the separators of a connection string.
    for (const char* p = c.connessione; *p; ++p)
        *os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

class MotoreTest : public ::testing::TestWithParam<CasoMotore> {};

// Access input of any form becomes a Jet provider string with Data Source set to the file, put
// under the folder's database/ when addPath is set; there only the exact spellings Uid= and Pwd=
// are renamed, so ;Uid=Admin;UID=x;Pwd=; becomes User Id=Admin;UID=x;Password=;. Server strings
// get the file name appended and the credentials unchanged, even with addPath set.
TEST_P(MotoreTest, TellsTheEngineByTheUpgradersRule)
{
    const CasoMotore& c = GetParam();
    const auto d = ConnessioneDitta::costruisci(QStringLiteral("/srv/sala/"), QStringLiteral("dati.mdb"),
                                                QString::fromUtf8(c.connessione), QStringLiteral(";Uid=Admin;UID=x;Pwd=;"),
                                                c.addPath);
    EXPECT_EQ(d.motore, QString::fromUtf8(c.motore));
    EXPECT_EQ(d.stringa, QString::fromUtf8(c.stringa).arg(QStringLiteral("/srv/sala/")));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, MotoreTest,
    ::testing::Values(
        CasoMotore{"Driver={Microsoft Access Driver (*.mdb)};Dbq=", true, "MSAccess",
                   "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=%1database/dati.mdb;"
                   "User Id=Admin;UID=x;Password=;"},
        CasoMotore{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=", false, "MSAccess",
                   "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=dati.mdb;"
                   "User Id=Admin;UID=x;Password=;"},
        // Access comes first when both names are there
        CasoMotore{"Microsoft Access; SQL Server", false, "MSAccess",
                   "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=dati.mdb;"
                   "User Id=Admin;UID=x;Password=;"},
        CasoMotore{"Provider=sqloledb;Data Source=srv;Initial Catalog=", true, "MSSQL",
                   "Provider=sqloledb;Data Source=srv;Initial Catalog=dati.mdb;Uid=Admin;UID=x;Pwd=;"},
        CasoMotore{"Driver={SQL Server};Server=srv;Database=", false, "MSSQL",
                   "Driver={SQL Server};Server=srv;Database=dati.mdb;Uid=Admin;UID=x;Pwd=;"},
        CasoMotore{"Driver={MySQL ODBC 8.0 Driver};Server=h;Database=", false, "MySql",
                   "Driver={MySQL ODBC 8.0 Driver};Server=h;Database=dati.mdb;Uid=Admin;UID=x;Pwd=;"},
        // the tests respect case, but for SQLOLEDB
        CasoMotore{"Driver={sql server};Server=srv;Database=", false, "", ""},
        CasoMotore{"Driver={mysql odbc 8.0 driver};Server=h;Database=", false, "", ""},
        CasoMotore{"Driver={Microsoft access Driver (*.mdb)};Dbq=", false, "", ""}));

// Only a folder spelled Database exists, and the built path uses that spelling rather than
// database; empty credentials add nothing after the file name.
TEST(ConnessioneDittaTest, FindsTheDatabaseFolderWithoutRegardToCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Database"));
    const auto d = ConnessioneDitta::costruisci(dir.path() + u'/', QStringLiteral("x.mdb"),
                                                QStringLiteral("Microsoft.Jet.OLEDB"), QString(), true);
    EXPECT_EQ(d.stringa, prefissoJet() + dir.path() + QStringLiteral("/Database/x.mdb"));
}

// These cases show the cut: where the table name followed by '_' appears, matched with case, the
// name loses its first eight characters, the table name's length plus one, wherever the match
// sits, so X_Clienti_1 becomes i_1, while PK_Clienti and clienti_idx1 hold no such match and stay.
TEST(TagliaPrefissoTest, CutsTheTablePrefixByTheUpgradersRule)
{
    const QString t = QStringLiteral("Clienti");
    EXPECT_EQ(TagliaPrefisso(QStringLiteral("Clienti_idx1"), t), QStringLiteral("idx1"));
    EXPECT_EQ(TagliaPrefisso(QStringLiteral("PK_Clienti"), t), QStringLiteral("PK_Clienti"));
    EXPECT_EQ(TagliaPrefisso(QStringLiteral("X_Clienti_1"), t), QStringLiteral("i_1"));
    EXPECT_EQ(TagliaPrefisso(QStringLiteral("clienti_idx1"), t), QStringLiteral("clienti_idx1"));
}

// With base and span as the first two arguments and rows done and total as the last two, the stage
// shows base until done exceeds half the total, then base plus span, so one row of two still shows
// 33.
TEST(AvanzamentoTest, AStageShowsItsBaseUntilMoreThanHalfIsDone)
{
    // two rows: one half rounds to 0, then base + span
    EXPECT_EQ(posizioneStadio(33, 33, 1, 2), 33);
    EXPECT_EQ(posizioneStadio(33, 33, 2, 2), 66);
    // three rows: base, base + span, base + span
    EXPECT_EQ(posizioneStadio(15, 18, 1, 3), 15);
    // Two of three is past half, so 15 + 18 = 33 is shown, and it stays 33 for the last row.
    EXPECT_EQ(posizioneStadio(15, 18, 2, 3), 33);
    EXPECT_EQ(posizioneStadio(15, 18, 3, 3), 33);
    // more rows than a 16-bit counter holds
    EXPECT_EQ(posizioneStadio(66, 33, 40000, 70000), 99);
}
