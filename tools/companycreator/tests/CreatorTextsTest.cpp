// The creator's texts: the safe company name, the command line, the registered
// connection parts (read back by the suite's translator) and the typed values
// that cannot go into them.
#include "tools/companycreator/CommandLine.h"
#include "tools/companycreator/CompanyName.h"
#include "tools/companycreator/Registration.h"

#include "platform/db/Engine.h"

#include <gtest/gtest.h>

using namespace fondaria;

namespace {

// Holds the typed name, the expected result of safeCompanyName, and whether that result passes
// isValidCompanyName.
struct NameCase {
    const char16_t* typed;
    const char16_t* safe;
    bool valid;
};

// gtest finds this PrintTo by argument lookup and uses it to label a failing case with its typed
// name.
void PrintTo(const NameCase& c, std::ostream* os) { *os << QString::fromUtf16(c.typed).toStdString(); }

class SafeNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeNameTest, ReplacesAndCollapses)
{
    const QString safe = safeCompanyName(QString::fromUtf16(GetParam().typed));
    EXPECT_EQ(safe, QString::fromUtf16(GetParam().safe));
    // Validity is checked on the safe form, not on what was typed.
    EXPECT_EQ(isValidCompanyName(safe), GetParam().valid);
}

// In these cases each run of characters other than ASCII letters and digits, including underscores
// and accented letters, becomes one '_'. Leading and trailing runs are kept as a single '_'.
// Results of zero or one character ("", "a", "_") are invalid, while "ab" is valid.
INSTANTIATE_TEST_SUITE_P(Names, SafeNameTest,
                         ::testing::Values(NameCase{u"Nuova Ditta!", u"Nuova_Ditta_", true},
                                           NameCase{u"Sala 2000", u"Sala_2000", true},
                                           NameCase{u"Caffè, Bar!!", u"Caff_Bar_", true},
                                           NameCase{u"  a  b  ", u"_a_b_", true},
                                           NameCase{u"__x___y__", u"_x_y_", true},
                                           NameCase{u"a", u"a", false},
                                           NameCase{u"!?€ ", u"_", false},
                                           NameCase{u"", u"", false},
                                           NameCase{u"ab", u"ab", true}));

struct CommandLineCase {
    QStringList arguments;
    // std::nullopt means the arguments name no folder.
    std::optional<QString> folder;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.arguments.join(u'|').toStdString(); }

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, FolderUpToTheFirstComma)
{
    EXPECT_EQ(folderFromCommandLine(GetParam().arguments), GetParam().folder);
}

// The arguments are joined with a space, cut at the first comma, trimmed and given a trailing '/'.
// For example, {"/srv/la", "sala,Update"} gives "/srv/la sala/". An empty list and a single null
// string both give nullopt.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(CommandLineCase{{QStringLiteral("/srv/sala/,Update")}, QStringLiteral("/srv/sala/")},
                      CommandLineCase{{QStringLiteral("  /srv/sala  ,Update,x")}, QStringLiteral("/srv/sala/")},
                      CommandLineCase{{QStringLiteral("/srv/sala")}, QStringLiteral("/srv/sala/")},
                      CommandLineCase{{QStringLiteral("/srv/la"), QStringLiteral("sala,Update")},
                                      QStringLiteral("/srv/la sala/")},
                      CommandLineCase{{}, std::nullopt}, CommandLineCase{{QString()}, std::nullopt}));

// connessione and connessione2 are the texts on either side of the database name, and the full
// connection string is connessione + database + connessione2.
struct RegistrationCase {
    DatabaseKind kind;
    ServerData server;
    DriverChoice choice;
    const char* connessione;
    const char* connessione2;
    int parsedPort; // what the suite's translator reads back
};

void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.connessione; }

class RegistrationTest : public ::testing::TestWithParam<RegistrationCase> {};

TEST_P(RegistrationTest, TextsAndTheirReading)
{
    const RegistrationCase& c = GetParam();
    // The folder and the company name are fixed, and only the engine, the server values and the
    // driver choice vary.
    CreatorTarget target{c.kind, QStringLiteral("/srv/sala/"), QStringLiteral("Nuova_Ditta_"), c.server};
    const Registration r = registrationFor(target, c.choice);
    EXPECT_EQ(r.connessione, QLatin1String(c.connessione));
    EXPECT_EQ(r.database, QStringLiteral("Nuova_Ditta_"));
    EXPECT_EQ(r.connessione2, QLatin1String(c.connessione2));
    EXPECT_FALSE(r.addPath);

    // The three parts are joined as the suite does, and parsing must recover every server value,
    // including a password that itself contains '='.
    const auto info = platform::db::ConnectionInfo::parse(r.connessione + r.database + r.connessione2);
    EXPECT_EQ(info.engine, c.kind == DatabaseKind::MySql ? platform::db::Engine::MySql : platform::db::Engine::SqlServer);
    EXPECT_EQ(info.server, c.server.host);
    EXPECT_EQ(info.port, c.parsedPort);
    EXPECT_EQ(info.database, QStringLiteral("Nuova_Ditta_"));
    EXPECT_EQ(info.user, c.server.user);
    EXPECT_EQ(info.password, c.server.password);
}

// The port is text, so an empty string means that no port was typed.
ServerData sqlServer(const char* port)
{
    return {QStringLiteral("srv01"), QLatin1String(port), QStringLiteral("sa"), QStringLiteral("Pw=1!")};
}

ServerData mySql(const char* port)
{
    return {QStringLiteral("db.sala.lan"), QLatin1String(port), QStringLiteral("root"), QStringLiteral("s3cret=")};
}

// An empty port, or the engine's usual port (1433 or 3306 here), is left out of the text and
// parses back as 0. Any other port is written, as ",1444" after the SQL Server host or as
// "Port=3307;" for MySQL, and parses back as typed. DriverChoice::Alternative changes only the
// MySQL driver name.
INSTANTIATE_TEST_SUITE_P(
    Engines, RegistrationTest,
    ::testing::Values(
        RegistrationCase{DatabaseKind::SqlServer, sqlServer(""), DriverChoice::Primary,
                         "Provider=SqlOleDb;Data Source=srv01;Initial Catalog=",
                         ";User id=sa;Password=Pw=1!;Persist Security Info=true;", 0},
        RegistrationCase{DatabaseKind::SqlServer, sqlServer("1433"), DriverChoice::Primary,
                         "Provider=SqlOleDb;Data Source=srv01;Initial Catalog=",
                         ";User id=sa;Password=Pw=1!;Persist Security Info=true;", 0},
        RegistrationCase{DatabaseKind::SqlServer, sqlServer("1444"), DriverChoice::Primary,
                         "Provider=SqlOleDb;Data Source=srv01,1444;Initial Catalog=",
                         ";User id=sa;Password=Pw=1!;Persist Security Info=true;", 1444},
        RegistrationCase{DatabaseKind::MySql, mySql(""), DriverChoice::Primary,
                         "Driver={MySQL ODBC 5.1 Driver};Server=db.sala.lan;Database=",
                         "; User=root;Password=s3cret=;Option=3;", 0},
        RegistrationCase{DatabaseKind::MySql, mySql("3306"), DriverChoice::Primary,
                         "Driver={MySQL ODBC 5.1 Driver};Server=db.sala.lan;Database=",
                         "; User=root;Password=s3cret=;Option=3;", 0},
        RegistrationCase{DatabaseKind::MySql, mySql("3307"), DriverChoice::Primary,
                         "Driver={MySQL ODBC 5.1 Driver};Server=db.sala.lan;Port=3307;Database=",
                         "; User=root;Password=s3cret=;Option=3;", 3307},
        RegistrationCase{DatabaseKind::MySql, mySql(""), DriverChoice::Alternative,
                         "Driver={MySQL ODBC 3.51 Driver};Server=db.sala.lan;Database=",
                         "; User=root;Password=s3cret=;Option=3;", 0}));

TEST(RegistrationAccess, DriverFormWithTheFileName)
{
    // An Access target has no server values. The database part is the file name with ".mdb", and
    // addPath is true.
    const Registration r = registrationFor({DatabaseKind::Access, QStringLiteral("/srv/sala/"),
                                            QStringLiteral("Nuova_Ditta_"), {}},
                                           DriverChoice::Primary);
    EXPECT_EQ(r.connessione, QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="));
    EXPECT_EQ(r.database, QStringLiteral("Nuova_Ditta_.mdb"));
    EXPECT_EQ(r.connessione2, QStringLiteral(";Uid=Admin;Pwd=;"));
    EXPECT_TRUE(r.addPath);
}

struct ValueCase {
    ServerData server;
    // refused tells whether refusedServerValue is expected to return a non-empty text.
    bool refused;
};

// Only the host, port and user label the case.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << (c.server.host + u'|' + c.server.port + u'|' + c.server.user).toStdString();
}

class ServerValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ServerValueTest, KeysOfTheirOwnAreRefused)
{
    // Only the emptiness of the returned text is tested.
    EXPECT_EQ(!refusedServerValue(GetParam().server).isEmpty(), GetParam().refused);
}

ServerData with(const char* host, const char* port, const char* user, const char* password)
{
    return {QString::fromUtf8(host), QString::fromUtf8(port), QString::fromUtf8(user), QString::fromUtf8(password)};
}

// In these cases ';', '=', braces, single or double quotes, a newline or a tab in the host, port
// or user are refused. In the password, ';' and braces are refused, while '=', quotes and '@'
// pass. All-empty values pass.
INSTANTIATE_TEST_SUITE_P(
    Values, ServerValueTest,
    ::testing::Values(ValueCase{with("127.0.0.1", "3306", "brx", "p@ss=w'\"rd"), false},
                      ValueCase{with("", "", "", ""), false},
                      ValueCase{with("host;Database=x", "", "u", ""), true},
                      ValueCase{with("host=", "", "u", ""), true},
                      ValueCase{with("{host}", "", "u", ""), true},
                      ValueCase{with("host", "33;06", "u", ""), true},
                      ValueCase{with("host", "", "o'brien", ""), true},
                      ValueCase{with("host", "", "u\"", ""), true},
                      ValueCase{with("host\n", "", "u", ""), true},
                      ValueCase{with("host", "", "u\t", ""), true},
                      ValueCase{with("host", "", "u", "a;b"), true},
                      ValueCase{with("host", "", "u", "{pw"), true},
                      ValueCase{with("host", "", "u", "pw}"), true}));

} // namespace
