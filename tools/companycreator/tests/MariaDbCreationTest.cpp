// Creating a company on the MariaDB server of the test command: the database and
// its tables (made by the real Schemora), the registered texts with the server's
// port, the first operator; an existing database kept with its operator; and
// the old driver name when only the alternative connection opens.
#include "tools/companycreator/tests/CreatorFixture.h"

#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/security/PasswordHash.h"
#include "tests/support/MariaDbTestServer.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Each test works on its own server database, named after the test and dropped both before and
// after it.
class MariaDbCreatorTest : public CreatorTest {
protected:
    void SetUp() override
    {
        CreatorTest::SetUp();
        server = MariaDbTestServer::fromEnvironment();
        // One database a test: ctest runs the tests side by side.
        name = QStringLiteral("Fondaria_")
            + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).left(40);
        // Dropping a leftover database first keeps the wizard from finding it and asking about an
        // existing database. The name is at most 49 characters: "Fondaria_" plus 40 characters of
        // the test name.
        ASSERT_TRUE(server.dropDatabase(name));
    }
    // The result of the drop is ignored here.
    void TearDown() override { server.dropDatabase(name); }

    void fillServerPage(fondaria::FrmFondaria& w)
    {
        type(w, "TxtHostMysql", server.host);
        // The port is typed as decimal text, as a user would type it.
        type(w, "TxtPortMysql", QString::number(server.port));
        type(w, "TxtUtMysql", server.user);
        type(w, "TxtPwdMysql", server.password);
    }

    // The first column of every row of a statement, run on the server.
    QStringList serverList(const QString& sql, const QString& database = {}) const
    {
        QStringList values;
        // A fresh connection name keeps each call's registration separate, and the registration is
        // removed at the end of the call.
        const QString connection = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMARIADB"), connection);
            db.setHostName(server.host);
            db.setPort(server.port);
            db.setUserName(server.user);
            db.setPassword(server.password);
            db.setDatabaseName(database);
            EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            while (q.next())
                values << q.value(0).toString().toLower();
        }
        QSqlDatabase::removeDatabase(connection);
        return values;
    }

    MariaDbTestServer server;
    QString name;
};

TEST_F(MariaDbCreatorTest, NewCompanyOnMariaDb)
{
    auto w = wizard();
    fillServerPage(*w);
    generate(*w, name, QStringLiteral("MySQL"));

    ASSERT_TRUE(w->programEnded());
    // Exactly one message box appears during a successful creation.
    EXPECT_EQ(boxes->shownTexts().size(), 1);
    EXPECT_TRUE(serverList(QStringLiteral("SHOW DATABASES")).contains(name.toLower()));
    // These tables come from the real Schemora run against the new database.
    const QStringList tables = serverList(QStringLiteral("SHOW TABLES"), name);
    for (const char* table : {"operatori", "logaccesso", "parametri", "versione", "clientiteste"})
        EXPECT_TRUE(tables.contains(QLatin1String(table))) << table;

    const QString row = companyRow(name);
    // The code, the full name and the Database field all equal the typed name. The connection text
    // carries the test server's host, Port=, user and password, and the five flags are false.
    EXPECT_EQ(row,
              QStringLiteral("%1|%1|Driver={MySQL ODBC 5.1 Driver};Server=%2;Port=%3;Database=|%1|"
                             "; User=%4;Password=%5;Option=3;|false|false|false|false|false")
                  .arg(name, server.host)
                  .arg(server.port)
                  .arg(server.user, server.password));

    // The row opens the company, as the rest of the suite joins it.
    auto company = platform::db::Connection::open(row.section(u'|', 2, 2) + name + row.section(u'|', 4, 4));
    auto op = company->openRecordset(QStringLiteral("select * from operatori"));
    // The new company has exactly one operator, Administrator, flagged as an administrator, whose
    // stored Password verifies against "QELVO".
    ASSERT_EQ(op->recordCount(), 1);
    op->moveFirst();
    EXPECT_EQ(op->text(QStringLiteral("CodiceUtente")), QStringLiteral("Administrator"));
    EXPECT_TRUE(op->value(QStringLiteral("Amministratore")).toBool());
    EXPECT_TRUE(platform::security::verifyPassword(QStringLiteral("QELVO"), op->text(QStringLiteral("Password"))).accepted);

    // The reference's indexes as it declares them: the operator code unique,
    // the winnings' customer code plain; amounts and flags in the upgrader's types.
    EXPECT_EQ(serverList(QStringLiteral("SELECT CONCAT(index_name, ' ', non_unique) FROM information_schema.STATISTICS "
                                        "WHERE table_schema = DATABASE() AND table_name = 'operatori' "
                                        "AND column_name = 'CodiceUtente'"),
                         name),
              QStringList{QStringLiteral("operatori_codiceutente 0")});
    // A non_unique value of 1 means a plain index, not a unique one.
    EXPECT_EQ(serverList(QStringLiteral("SELECT CONCAT(index_name, ' ', non_unique) FROM information_schema.STATISTICS "
                                        "WHERE table_schema = DATABASE() AND table_name = 'clientiteste' "
                                        "AND column_name = 'CodCliente'"),
                         name),
              QStringList{QStringLiteral("clientiteste_codcliente 1")});
    // ORDER BY column_name fixes the order, so "inviato" comes before "vincita" in the expected
    // list.
    EXPECT_EQ(serverList(QStringLiteral("SELECT CONCAT(column_name, ' ', column_type) FROM information_schema.COLUMNS "
                                        "WHERE table_schema = DATABASE() AND table_name = 'clientiteste' "
                                        "AND column_name IN ('Vincita', 'Inviato') ORDER BY column_name"),
                         name),
              (QStringList{QStringLiteral("inviato tinyint(1)"), QStringLiteral("vincita decimal(10,2)")}));
    // what the unique index takes for ADMINISTRATOR's code is refused by the engine
    EXPECT_THROW(company->execute(QString::fromUtf8("INSERT INTO operatori (CodiceUtente) VALUES ('\u00c0dministrator')")),
                 platform::Error);
}

TEST_F(MariaDbCreatorTest, AnExistingDatabaseIsUsedWithItsOperator)
{
    // An empty database is created before the wizard runs, so the wizard finds it already there.
    ASSERT_TRUE(server.recreateDatabase(name));
    auto existing = platform::db::Connection::open(server.connectionString(name));
    // The pre-existing operatori has only three columns, and the check after generation expects
    // more.
    existing->execute(QStringLiteral("create table operatori (id counter primary key, CodiceUtente text(20), "
                                     "Password text(255))"));
    existing->execute(QStringLiteral("insert into operatori (CodiceUtente, Password) values (?, ?)"),
                      {QStringLiteral("Administrator"), QStringLiteral("vecchia")});
    existing.reset();

    // The answer is scripted before the wizard is made, so the question about the existing
    // database gets Yes and creation continues.
    boxes->answerBox(platform::ui::Button::Yes);
    auto w = wizard();
    fillServerPage(*w);
    generate(*w, name, QStringLiteral("MySQL"));

    ASSERT_TRUE(w->programEnded());
    // If no box was shown, value(0) gives an empty string, and the test fails instead of crashing.
    EXPECT_EQ(boxes->shownTexts().value(0), QStringLiteral("Il database é già esistente. Continuare?"));
    auto company = platform::db::Connection::open(server.connectionString(name));
    auto op = company->openRecordset(QStringLiteral("select * from operatori"));
    ASSERT_EQ(op->recordCount(), 1);
    op->moveFirst();
    // The existing operator and its password are kept, with no new Administrator added.
    EXPECT_EQ(op->text(QStringLiteral("Password")), QStringLiteral("vecchia"));
    EXPECT_TRUE(company->tableColumns(QStringLiteral("operatori")).size() > 3); // Schemora added the columns
    // The aziende row is still registered when the database already existed.
    EXPECT_EQ(companyRow(name).section(u'|', 0, 0), name);
}

// Only the old driver is installed: the primary connections fail.
class OldDriverOnly : public fondaria::ConnectionOpener {
public:
    // Every Primary open throws DriverError, and every Alternative open goes through to the real
    // connection.
    platform::db::ConnectionPtr open(const platform::db::ConnectionInfo& info, fondaria::DriverChoice driver) const override
    {
        if (driver == fondaria::DriverChoice::Primary)
            throw platform::Error(platform::Error::DriverError, QStringLiteral("driver non installato"));
        return platform::db::Connection::open(info);
    }
};

TEST_F(MariaDbCreatorTest, OnlyTheAlternativeOpensAndIsRegistered)
{
    const OldDriverOnly opener;
    auto w = wizard(opener);
    fillServerPage(*w);
    generate(*w, name, QStringLiteral("MySQL"));

    ASSERT_TRUE(w->programEnded());
    // Field 2 is connessione, which carries the 3.51 driver name because only the alternative
    // connection opened.
    EXPECT_TRUE(companyRow(name).section(u'|', 2, 2).startsWith(QStringLiteral("Driver={MySQL ODBC 3.51 Driver};Server=")));
    EXPECT_TRUE(serverList(QStringLiteral("SHOW DATABASES")).contains(name.toLower()));
    // The expected code is lowercase because serverList lowercases every value.
    EXPECT_EQ(serverList(QStringLiteral("select CodiceUtente from operatori"), name), QStringList{QStringLiteral("administrator")});
}

} // namespace
