// The host application object against copies of the ready installation: the
// five databases, a company on SQLite and on MariaDB, the session row.
#include "platform/components/ComponentRegistry.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/host/impl/Applicazione.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/settings/Settings.h"
#include "tests/support/MariaDbTestServer.h"
#include "tests/support/TempDirTest.h"
#include "platform/clock/Clock.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

using brixoapplicazione::Applicazione;
using hosttest::openAccess;
using platform::Error;

namespace {

// Each test starts from its own copy of the ready installation in the test's temporary folder.
// User settings point at a separate folder beside that copy, so written databases and settings
// stay within the test.
class HostTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The trailing slash is needed because file() concatenates relative paths onto folder with
        // no separator, for example "inst/" + "Licenza.mdb".
        folder = path(QStringLiteral("inst")) + QLatin1Char('/');
        // A fatal failure in the copy ends SetUp, and gtest then skips the test body, so no test
        // runs against a half-copied installation.
        ASSERT_NO_FATAL_FAILURE(hosttest::copyInstallation(folder));
        // Values saved by salvasettaggio land here rather than in the real user's settings, and
        // GetSetting reads them back from the same place.
        platform::settings::setUserSettingsFolder(path(QStringLiteral("settings")));
    }

    // The path and user must be set before Connetti, which opens the databases under that path.
    // ADMIN is the operator the copied installation already holds in operatori.
    std::unique_ptr<Applicazione> connectedHost(const QString& user = QStringLiteral("ADMIN"))
    {
        auto host = std::make_unique<Applicazione>();
        host->setPercorso(folder);
        host->setUser(user);
        host->Connetti();
        return host;
    }

    QString file(const QString& relative) const { return folder + relative; }

    // Reads Connessioni from Licenza.mdb directly rather than through the host, ordered by id so
    // the first row is the oldest session.
    platform::db::RecordsetPtr sessions() const
    {
        return openAccess(file(QStringLiteral("Licenza.mdb")))
            ->openRecordset(QStringLiteral("select * from Connessioni order by id"));
    }

    // Adds an operator to the demo company with only the named yes/no columns set.
    void addDemoOperator(const QString& code, const QStringList& trueColumns)
    {
        // Columns and values grow in step: each named column gets true and every other column
        // keeps its default. Example: code "UNO" with {"Modifica"} gives "insert into operatori
        // (CodiceUtente,Modifica) values (?,?)" bound to {"UNO", true}.
        QStringList columns{QStringLiteral("CodiceUtente")};
        QVariantList values{code};
        for (const QString& column : trueColumns) {
            columns << column;
            values << true;
        }
        // One "?" per column, joined with commas, so the placeholders always match the number of
        // bound values.
        const QString marks = QStringList(QList<QString>(columns.size(), QStringLiteral("?"))).join(QLatin1Char(','));
        openAccess(file(QStringLiteral("database/Demo.mdb")))
            ->execute(QStringLiteral("insert into operatori (%1) values (%2)").arg(columns.join(QLatin1Char(',')), marks),
                      values);
    }

    QString folder;
};

// Connetti opens five databases: Brixola, Menu, Preferenze, Personalizzazioni and Licenza, each
// reached through its own member. The copy holds one company and no session row before a company
// is opened.
TEST_F(HostTest, ConnettiOpensTheFiveDatabases)
{
    auto host = connectedHost();
    EXPECT_EQ(host->OpenRecordSetBrixola(QStringLiteral("select * from aziende"))->recordCount(), 1);
    EXPECT_GE(host->OpenRecordsetMenu(QStringLiteral("select * from versionidll"))->recordCount(), 1);
    EXPECT_NO_THROW(host->OpenRecordSetPreferenze(QStringLiteral("select * from EstensioniPreferite")));
    EXPECT_NO_THROW(host->OpenRecordSetPersonalizzazioni(QStringLiteral("select * from estensioni")));
    EXPECT_EQ(host->OpenRecordSetLicenza(QStringLiteral("select * from Connessioni"))->recordCount(), 0);
    // executeBrixola binds both values as parameters and reports one affected row, showing that it
    // writes as well as reads.
    EXPECT_EQ(host->executeBrixola(QStringLiteral("update operatori set CodiceAziendaPredefinita=? where CodiceUtente=?"),
                                   {QStringLiteral("DEMO"), QStringLiteral("ADMIN")}),
              1);
    EXPECT_NO_THROW(host->executelic(QStringLiteral("delete * from Tidewell")));
    // ScopedNow fixes the platform clock while it is in scope, so Data() returns the set day
    // rather than today.
    const platform::clock::ScopedNow clock(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    EXPECT_EQ(host->Data(), QDate(2026, 12, 14));
}

// With no DbAccessNolo key, strDbAccessNolo is empty. A host connected after the key is written
// returns the stored file name.
TEST_F(HostTest, StrDbAccessNoloIsAnInstallationSetting)
{
    EXPECT_EQ(connectedHost()->strDbAccessNolo(), QString());
    platform::settings::InstallationSettings(folder).setValue(QStringLiteral("BrixoApplicazione"),
                                                              QStringLiteral("DbAccessNolo"),
                                                              QStringLiteral("Noleggio.mdb"));
    EXPECT_EQ(connectedHost()->strDbAccessNolo(), QStringLiteral("Noleggio.mdb"));
}

// The inner block destroys the first host before the second is made. The second still sees the
// saved values, because they live in the per-user settings folder and not in the object.
TEST_F(HostTest, SettingsAreKeptPerUserForTheNextHost)
{
    {
        Applicazione host;
        // With nothing stored, the caller's default comes back unchanged, whether it is empty or
        // not.
        EXPECT_EQ(host.leggisettaggio(QStringLiteral("Email"), QStringLiteral("A"), QString()), QString());
        EXPECT_EQ(host.leggisettaggio(QStringLiteral("Email"), QStringLiteral("A"), QStringLiteral("nessuno")),
                  QStringLiteral("nessuno"));
        host.salvasettaggio(QStringLiteral("Email"), QStringLiteral("A"), QStringLiteral("antiriciclaggio@sala.it"));
        host.salvasettaggio(QStringLiteral("Email"), QStringLiteral("cc"), QString());
    }
    Applicazione next;
    EXPECT_EQ(next.leggisettaggio(QStringLiteral("Email"), QStringLiteral("A"), QStringLiteral("nessuno")),
              QStringLiteral("antiriciclaggio@sala.it"));
    // Stored empty is not the same as never stored.
    EXPECT_EQ(next.leggisettaggio(QStringLiteral("Email"), QStringLiteral("cc"), QStringLiteral("nessuno")), QString());
    // The value sits under the section "BrixoApplicazione", so the plain settings API reads what
    // salvasettaggio wrote.
    EXPECT_EQ(platform::settings::GetSetting(QStringLiteral("BrixoApplicazione"), QStringLiteral("Email"),
                                             QStringLiteral("A")),
              QStringLiteral("antiriciclaggio@sala.it"));
}

// The folder and the files are renamed to other letter cases, and Connetti must still find them,
// which matters on case-sensitive file systems.
TEST_F(HostTest, ConnettiFindsTheFilesWithoutRegardToCase)
{
    ASSERT_TRUE(QDir(folder).rename(QStringLiteral("Parametri"), QStringLiteral("PARAMETRI")));
    ASSERT_TRUE(QDir(folder).rename(QStringLiteral("PARAMETRI/Brixola.mdb"), QStringLiteral("PARAMETRI/brixola.MDB")));
    ASSERT_TRUE(QDir(folder).rename(QStringLiteral("Licenza.mdb"), QStringLiteral("LICENZA.mdb")));
    auto host = connectedHost();
    EXPECT_EQ(host->OpenRecordSetBrixola(QStringLiteral("select * from operatori"))->recordCount(), 1);
    EXPECT_NO_THROW(host->OpenRecordSetLicenza(QStringLiteral("select * from Connessioni")));
}

// Runs once per database file, with the path relative to the installation folder. Removing any one
// of the five must make Connetti throw.
class MissingDatabaseTest : public HostTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingDatabaseTest, ConnettiFailsAndOpensNothing)
{
    ASSERT_TRUE(QFile::remove(file(QLatin1String(GetParam()))));
    Applicazione host;
    host.setPercorso(folder);
    EXPECT_THROW(host.Connetti(), Error);
    // After the failed Connetti, no database is left usable. A query on Brixola, which exists in
    // every case but its own, fails with 3704 as on a host never connected.
    try {
        host.OpenRecordSetBrixola(QStringLiteral("select * from aziende"));
        ADD_FAILURE() << "the suite database is open after a failed Connetti";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 3704);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, MissingDatabaseTest,
                         ::testing::Values("Parametri/Brixola.mdb", "Parametri/Menu.mdb", "Parametri/Preferenze.mdb",
                                           "Parametri/Personalizzazioni.mdb", "Licenza.mdb"));

// Licenza.mdb is overwritten with 4096 'x' bytes. The try spans both Connetti and the query, since
// either one may be where the open fails. The error text must not contain the system password
// taken from the installation settings.
TEST_F(HostTest, ACorruptSystemDatabaseFailsWithoutShowingItsPassword)
{
    QFile licenza(file(QStringLiteral("Licenza.mdb")));
    ASSERT_TRUE(licenza.open(QIODevice::WriteOnly | QIODevice::Truncate));
    licenza.write(QByteArray(4096, 'x'));
    licenza.close();
    const QString password = platform::settings::InstallationSettings(folder).value(
        QStringLiteral("Varello"), QStringLiteral("SystemPassword"));
    // A nonempty password is required so that the contains check below tests a real value.
    ASSERT_FALSE(password.isEmpty());
    Applicazione host;
    host.setPercorso(folder);
    try {
        host.Connetti();
        host.OpenRecordSetLicenza(QStringLiteral("select * from Connessioni"));
        ADD_FAILURE() << "a corrupt Licenza.mdb was read";
    } catch (const Error& e) {
        EXPECT_FALSE(e.description().contains(password)) << e.description().toStdString();
    }
}

// Without Connetti, each query member throws 3704, while Personalizzazione and ApriDitta answer
// false instead of throwing.
TEST_F(HostTest, MembersOnADatabaseNotOpenFail)
{
    Applicazione host;
    // Each call runs in its own try, so one call's error does not skip the calls after it.
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { host.openrecordset(QStringLiteral("select * from operatori")); },
             [&] { host.Execute(QStringLiteral("delete * from operatori")); },
             [&] { host.OpenRecordsetMenu(QStringLiteral("select * from versionidll")); },
             [&] { host.OpenRecordSetLicenza(QStringLiteral("select * from Connessioni")); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 3704);
        }
    }
    EXPECT_FALSE(host.Personalizzazione());
    EXPECT_FALSE(host.ApriDitta(QStringLiteral("DEMO")));
}

// The same connected host goes from false to true once estensioni in Personalizzazioni.mdb holds a
// row, with no reconnect in between.
TEST_F(HostTest, PersonalizzazioneIsTrueOnlyWithCustomisedMenuRows)
{
    auto host = connectedHost();
    EXPECT_FALSE(host->Personalizzazione());
    openAccess(file(QStringLiteral("Parametri/Personalizzazioni.mdb")))
        ->execute(QStringLiteral("insert into estensioni (codice) values (?)"), {QStringLiteral("Vincite")});
    EXPECT_TRUE(host->Personalizzazione());
}

TEST_F(HostTest, ApriDittaOpensTheCompanyAndWritesTheSessionRow)
{
    // The fixed day lets dataInizio and datafine be compared with a known date.
    const platform::clock::ScopedNow day(QDateTime(QDate(2025, 2, 28), QTime(18, 40)));
    auto host = connectedHost();
    // Workstation values set before ApriDitta are the ones written into the session row.
    host->setLocalIP(QStringLiteral("10.1.2.3"));
    host->setNomePc(QStringLiteral("CASSA1"));
    host->setChiudiFinestre(true);
    // The code is given in lower case, and CodiceDitta still comes back as "DEMO".
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("demo")));

    EXPECT_EQ(host->CodiceDitta(), QStringLiteral("DEMO"));
    EXPECT_EQ(host->NomeDitta(), QStringLiteral("Sala Giochi Demo"));
    // ApriDitta clears ChiudiFinestre, which was set to true just before.
    EXPECT_FALSE(host->ChiudiFinestre());
    EXPECT_EQ(host->openrecordset(QStringLiteral("select * from operatori where CodiceUtente=?"),
                                  {QStringLiteral("ADMIN")})
                  ->recordCount(),
              1);
    EXPECT_TRUE(host->companyConnection());

    auto rows = sessions();
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->text(QStringLiteral("NomeUtente")), QStringLiteral("ADMIN"));
    EXPECT_EQ(rows->text(QStringLiteral("IndirizzoIp")), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(rows->text(QStringLiteral("NomePc")), QStringLiteral("CASSA1"));
    EXPECT_EQ(rows->text(QStringLiteral("MacAddress")), host->MacAddress());
    // In the session row, oraInizio holds the company code and oraFine holds the text "PC", not
    // times.
    EXPECT_EQ(rows->text(QStringLiteral("oraInizio")), QStringLiteral("DEMO"));
    EXPECT_EQ(rows->text(QStringLiteral("oraFine")), QStringLiteral("PC"));
    EXPECT_EQ(rows->value(QStringLiteral("dataInizio")).toDateTime().date(), QDate(2025, 2, 28));
    // An open session has a Null datafine and a nonzero attiva.
    EXPECT_TRUE(rows->value(QStringLiteral("datafine")).isNull());
    EXPECT_NE(rows->value(QStringLiteral("attiva")).toInt(), 0);

    // Destroying the host closes the session in place: the same single row gets attiva 0 and
    // datafine on the fixed day, and no row is added.
    host.reset();
    rows = sessions();
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->value(QStringLiteral("attiva")).toInt(), 0);
    EXPECT_EQ(rows->value(QStringLiteral("datafine")).toDateTime().date(), QDate(2025, 2, 28));
}

// Opening a company twice leaves two rows. Ordered by id, the first is closed with attiva 0 and
// the second, current one is active.
TEST_F(HostTest, ASecondCompanyOpenClosesTheFirstSessionRow)
{
    auto host = connectedHost();
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("DEMO")));
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("DEMO")));
    auto rows = sessions();
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->value(QStringLiteral("attiva")).toInt(), 0);
    rows->moveNext();
    EXPECT_NE(rows->value(QStringLiteral("attiva")).toInt(), 0);
}

// Three failures are checked: an unknown code, a file overwritten with 8192 'z' bytes, and a
// removed file. Each one answers false, writes no session row and leaves no company connection, so
// openrecordset throws.
TEST_F(HostTest, ACompanyThatCannotBeOpenedAnswersFalseAndWritesNoRow)
{
    auto host = connectedHost();
    EXPECT_FALSE(host->ApriDitta(QStringLiteral("NESSUNA")));
    QFile demo(file(QStringLiteral("database/Demo.mdb")));
    ASSERT_TRUE(demo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    demo.write(QByteArray(8192, 'z'));
    demo.close();
    EXPECT_FALSE(host->ApriDitta(QStringLiteral("DEMO")));
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("database/Demo.mdb"))));
    EXPECT_FALSE(host->ApriDitta(QStringLiteral("DEMO")));
    EXPECT_EQ(sessions()->recordCount(), 0);
    EXPECT_THROW(host->openrecordset(QStringLiteral("select * from operatori")), Error);
}

TEST_F(HostTest, TheCompanyCodeIsBoundNotPasted)
{
    auto host = connectedHost();
    // The quoted condition would match every row if pasted into the SQL. Bound as a value, it
    // finds no company.
    EXPECT_FALSE(host->ApriDitta(QStringLiteral("x' or '1'='1")));
    EXPECT_EQ(sessions()->recordCount(), 0);
}

// Pairs a yes/no column of operatori with the const member that is expected to report it.
struct RightCase {
    const char* column;
    bool (Applicazione::*flag)() const;
};
// Makes gtest print the column name for a parameter instead of its raw bytes.
void PrintTo(const RightCase& c, std::ostream* os) { *os << c.column; }

class RightsTest : public HostTest, public ::testing::WithParamInterface<RightCase> {};

// The operator gets only the one column set to true, and every other right must read false, so no
// member reads a neighbour's column.
TEST_P(RightsTest, EachFlagComesFromItsOwnColumn)
{
    const RightCase& right = GetParam();
    const QString column = QLatin1String(right.column);
    // The copied operatori has no Incassi column, so it is added before the insert. The other six
    // columns are already in the table.
    if (column == QLatin1String("Incassi"))
        openAccess(file(QStringLiteral("database/Demo.mdb")))
            ->execute(QStringLiteral("alter table operatori add column Incassi yes/no"));
    addDemoOperator(QStringLiteral("UNO"), {column});
    auto host = connectedHost(QStringLiteral("UNO"));
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("DEMO")));
    const std::pair<const char*, bool (Applicazione::*)() const> all[] = {
        {"Inserimento", &Applicazione::UserInserimento}, {"Modifica", &Applicazione::UserModifica},
        {"Cancellazione", &Applicazione::UserCancellazione}, {"Stampa", &Applicazione::UserStampa},
        {"Ricerca", &Applicazione::UserRicerca}, {"Incassi", &Applicazione::UserIncassi},
        {"FlagBackUp", &Applicazione::UserBackup}};
    for (const auto& [name, flag] : all)
        EXPECT_EQ((host.get()->*flag)(), column == QLatin1String(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Columns, RightsTest,
                         ::testing::Values(RightCase{"Inserimento", &Applicazione::UserInserimento},
                                           RightCase{"Modifica", &Applicazione::UserModifica},
                                           RightCase{"Cancellazione", &Applicazione::UserCancellazione},
                                           RightCase{"Stampa", &Applicazione::UserStampa},
                                           RightCase{"Ricerca", &Applicazione::UserRicerca},
                                           RightCase{"Incassi", &Applicazione::UserIncassi},
                                           RightCase{"FlagBackUp", &Applicazione::UserBackup}),
                         [](const auto& param) { return std::string(param.param.column); });

// NESSUNO has no row in the company's operatori. ApriDitta still succeeds, and every right reads
// false.
TEST_F(HostTest, AnOperatorMissingInTheCompanyHasNoRights)
{
    auto host = connectedHost(QStringLiteral("NESSUNO"));
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("DEMO")));
    EXPECT_FALSE(host->UserInserimento() || host->UserModifica() || host->UserCancellazione() || host->UserStampa()
                 || host->UserRicerca() || host->UserIncassi() || host->UserBackup());
}

TEST_F(HostTest, ApriDittaOpensAMariaDbCompany)
{
    // Needs a MariaDB server described by the environment. A name of "brx_host_" plus the first 12
    // of the 32 hex digits from Id128 keeps runs apart.
    const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
    const QString database = QStringLiteral("brx_host_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    ASSERT_TRUE(server.recreateDatabase(database));
    {
        auto company = platform::db::Connection::open(server.connectionString(database));
        company->execute(QStringLiteral("create table operatori (id counter primary key, CodiceUtente text(20), "
                                        "Password text(255), FlagBackUp yes/no, Inserimento yes/no, Modifica yes/no, "
                                        "Stampa yes/no, Cancellazione yes/no, Ricerca yes/no)"));
        company->execute(QStringLiteral("insert into operatori (CodiceUtente, FlagBackUp, Stampa) values (?, ?, ?)"),
                         {QStringLiteral("MARIO"), true, true});
    }
    const QString full = server.connectionString(database);
    // The connection string is split around the database name. at is the index just past
    // "Database=" (9 characters), and end is the next ';'. Example:
    // "Server=h;Database=brx_host_ab;Uid=u" gives connessione "Server=h;Database=", Database
    // "brx_host_ab" and connessione2 ";Uid=u".
    const qsizetype at = full.indexOf(QStringLiteral("Database=")) + 9;
    const qsizetype end = full.indexOf(QLatin1Char(';'), at);
    openAccess(file(QStringLiteral("Parametri/Brixola.mdb")))
        ->execute(QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso, connessione, Database, connessione2, "
                                 "AddPath) values (?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("SALA2"), QStringLiteral("Sala Due"), full.left(at), full.mid(at, end - at),
                   full.mid(end), false});

    // MARIO exists only in the MariaDB company, where FlagBackUp and Stampa are true and Modifica
    // is unset.
    auto host = connectedHost(QStringLiteral("MARIO"));
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("SALA2")));
    EXPECT_EQ(host->NomeDitta(), QStringLiteral("Sala Due"));
    EXPECT_EQ(host->companyConnection()->engine(), platform::db::Engine::MySql);
    EXPECT_TRUE(host->UserStampa());
    EXPECT_TRUE(host->UserBackup());
    EXPECT_FALSE(host->UserModifica());
    // Execute runs on the company connection and reports the one updated row.
    EXPECT_EQ(host->Execute(QStringLiteral("update operatori set Modifica=? where CodiceUtente=?"),
                            {true, QStringLiteral("MARIO")}),
              1);
    EXPECT_EQ(sessions()->text(QStringLiteral("oraInizio")), QStringLiteral("SALA2"));
    // The host is released before the drop, so its session is closed while the company database
    // still exists.
    host.reset();
    server.dropDatabase(database);
}

TEST_F(HostTest, WorkstationValuesDefaultToTheMachine)
{
    Applicazione host;
    EXPECT_EQ(host.NomePc(), QHostInfo::localHostName());
    // The address and the hardware address belong to one real interface of this machine.
    bool sameInterface = false;
    bool machineHasOne = false;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (nic.flags().testFlag(QNetworkInterface::IsLoopBack) || !nic.flags().testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            machineHasOne = true;
            // Any IPv4 entry on a running non-loopback interface can match, as long as its address
            // and that interface's hardware address equal the host's pair.
            sameInterface = sameInterface
                || (entry.ip().toString() == host.LocalIP() && nic.hardwareAddress() == host.MacAddress());
        }
    }
    if (machineHasOne) {
        EXPECT_TRUE(sameInterface) << host.LocalIP().toStdString() << " " << host.MacAddress().toStdString();
        EXPECT_FALSE(host.MacAddress().isEmpty());
    } else {
        // With no such interface, LocalIP falls back to the loopback address.
        EXPECT_EQ(host.LocalIP(), QStringLiteral("127.0.0.1"));
    }
    // A set value replaces the machine default.
    host.setLocalIP(QStringLiteral("192.168.0.9"));
    EXPECT_EQ(host.LocalIP(), QStringLiteral("192.168.0.9"));
}

TEST_F(HostTest, SetupMenuStylesTheSideBar)
{
    Applicazione host;
    QWidget sideBar;
    host.SetupMenu(&sideBar);
    EXPECT_FALSE(sideBar.styleSheet().isEmpty());
    // A null widget must be accepted.
    host.SetupMenu(nullptr);
}

// The built library is copied into inst/bin. Before registerLibrary, creating by ProgID throws
// CannotCreateObject. After registration, the lower-case ProgID also resolves.
TEST_F(HostTest, TheComponentLibraryGivesTheHostByProgIdOnceRegistered)
{
    const QString bin = path(QStringLiteral("inst/bin"));
    const QString library = bin + QStringLiteral("/BrixoApplicazione.so");
    hosttest::copyFile(QStringLiteral(BRX_HOST_LIBRARY), library);
    platform::components::ComponentRegistry registry(bin);
    try {
        registry.create(QStringLiteral("BrixoApplicazione.Applicazione"));
        ADD_FAILURE() << "created before registration";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), Error::CannotCreateObject);
    }
    ASSERT_EQ(platform::components::registerLibrary(library, false), platform::components::RegistrationResult::Done);
    platform::host::Applicazione* host = nullptr;
    // This overload fills host with the host interface pointer while object owns the instance, so
    // host is used only before object.reset().
    auto object = registry.create(QStringLiteral("brixoapplicazione.applicazione"), host);
    ASSERT_TRUE(host);
    host->setPercorso(folder);
    host->setUser(QStringLiteral("ADMIN"));
    host->Connetti();
    EXPECT_TRUE(host->ApriDitta(QStringLiteral("DEMO")));
    object.reset();
    // Releasing the component object closes the session row it opened.
    EXPECT_EQ(sessions()->value(QStringLiteral("attiva")).toInt(), 0);
}

} // namespace
