// A company's connection string from its row of aziende.
#include "platform/db/CompanyConnectionString.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <optional>

using namespace platform::db;

namespace {

// One row of aziende, with the connection string expected from it. An empty optional is stored as
// SQL Null.
struct CompanyCase {
    const char* name;
    std::optional<QString> connessione;
    QString database;
    std::optional<QString> connessione2;
    std::optional<bool> addPath; // nullopt: Null
    QString expected;            // "<folder>" stands for the program folder
};

// gtest prints the case by its name alone in failure output instead of dumping the struct.
void PrintTo(const CompanyCase& c, std::ostream* os) { *os << c.name; }

class CompanyConnectionStringTest : public TempDirTest, public ::testing::WithParamInterface<CompanyCase> {};

// An empty optional becomes a null QVariant, so the insert binds Null instead of an empty string.
QVariant orNull(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// Builds a program folder with a Database subfolder and an empty .mdb holding one aziende row made
// from the case. It then compares companyConnectionString for that recordset with the expected
// text.
TEST_P(CompanyConnectionStringTest, JoinsTheRowsParts)
{
    const CompanyCase& c = GetParam();
    // The folder ends in '/', so the expected strings join it straight to "Database/".
    const QString folder = path(QStringLiteral("inst")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Database")));
    const QString file = path(QStringLiteral("Brixola.mdb"));
    QFile empty(file);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    ConnectionPtr suite = Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;").arg(file));
    suite->execute(QStringLiteral("create table aziende (id counter primary key, CodiceAzienda text(50), "
                                  "connessione text(255), Database text(255), connessione2 text(255), AddPath yes/no)"));
    suite->execute(QStringLiteral("insert into aziende (CodiceAzienda, connessione, Database, connessione2, AddPath) "
                                  "values (?, ?, ?, ?, ?)"),
                   {QStringLiteral("A"), orNull(c.connessione), c.database, orNull(c.connessione2),
                    c.addPath ? QVariant(*c.addPath) : QVariant()});
    const RecordsetPtr row = suite->openRecordset(QStringLiteral("select * from aziende"));

    QString expected = c.expected;
    expected.replace(QLatin1String("<folder>"), folder);
    // For example, the first case gives kAccess + folder + "Database/Demo.mdb" +
    // ";Uid=Admin;Pwd=;". Without AddPath, or with AddPath Null, the Database value goes in as it
    // stands, and a Null part adds nothing.
    EXPECT_EQ(companyConnectionString(*row, folder), expected);
}

const QString kAccess = QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=");

const CompanyCase kCases[] = {
    {"AddPathUsesTheDatabaseFolderInItsSpelling", kAccess, QStringLiteral("Demo.mdb"), QStringLiteral(";Uid=Admin;Pwd=;"),
     true, kAccess + QStringLiteral("<folder>Database/Demo.mdb;Uid=Admin;Pwd=;")},
    {"WithoutAddPathTheDatabaseIsAFullPath", kAccess, QStringLiteral("/srv/ditte/Sala.mdb"), QStringLiteral(";Pwd=x;"),
     false, kAccess + QStringLiteral("/srv/ditte/Sala.mdb;Pwd=x;")},
    {"NullAddPathCountsAsNo", kAccess, QStringLiteral("Sala.mdb"), QStringLiteral(";"), std::nullopt,
     kAccess + QStringLiteral("Sala.mdb;")},
    {"ServerCompanyWithNullParts", std::nullopt, QStringLiteral("ditta1"), std::nullopt, false,
     QStringLiteral("ditta1")},
    {"MySqlBeforeAndAfterTheDatabase", QStringLiteral("Driver={MySQL ODBC 8.0 Driver};Server=127.0.0.1;Database="),
     QStringLiteral("ditta1"), QStringLiteral(";Uid=u;Pwd=p;"), false,
     QStringLiteral("Driver={MySQL ODBC 8.0 Driver};Server=127.0.0.1;Database=ditta1;Uid=u;Pwd=p;")},
};

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Rows, CompanyConnectionStringTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CompanyCase>& row) { return std::string(row.param.name); });

} // namespace
