// Schemora on a MariaDB company, where every statement commits at once: a run
// killed anywhere and run again leaves the structure one whole run gives (no
// placeholder column left behind), and runs of several installations on the
// one company take their turn on the company's lock on the server, which
// holds to the end of a run whatever the server's idle time-out.
#include "tools/schemaupgrade/tests/TestInstallation.h"

#include "platform/db/Dialect.h"
#include "platform/db/ServerLock.h"
#include "platform/db/tests/PrivateMariaDb.h"
#include "tests/support/MariaDbTestServer.h"
#include "tests/support/TempDirTest.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace {

constexpr int kTables = 24;

QString tableName(int i) { return QStringLiteral("Tabella%1").arg(i, 2, 10, QLatin1Char('0')); }

const QString kDirectory = QStringLiteral("CREATE TABLE DatiSistema (id counter primary key, nometabella text(50), "
                                          "nomechiave text(50), tipo text(1), aggiorna text(1))");

// Many tables of many columns, with indexes and a few reference rows: a run
// spends most of its time adding columns one statement at a time.
QStringList referenceStructure()
{
    QStringList statements{kDirectory};
    for (int i = 0; i < kTables; ++i) {
        statements << QStringLiteral("CREATE TABLE %1 (id counter primary key, Codice text(20), Descrizione text(100), "
                                     "Note memo, Importo currency, Quantita long, Data datetime, Attivo yes/no, "
                                     "Sigla text(5), Peso double)")
                          .arg(tableName(i))
                   << QStringLiteral("CREATE UNIQUE INDEX %1_Codice ON %1 (Codice)").arg(tableName(i))
                   << QStringLiteral("CREATE INDEX %1_Data ON %1 (Data, Sigla)").arg(tableName(i));
    }
    statements << QStringLiteral("INSERT INTO DatiSistema (nometabella, nomechiave, tipo, aggiorna) "
                                 "VALUES ('%1', 'Codice', 'T', 'S')")
                      .arg(tableName(0));
    for (int r = 0; r < 5; ++r)
        statements << QStringLiteral("INSERT INTO %1 (Codice, Descrizione) VALUES ('C%2', 'Riga %2')").arg(tableName(0)).arg(r);
    return statements;
}

class MariaDbRunsTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(useServer());
        database = QStringLiteral("brx_schemora_")
            + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).left(40).toLower();
        ASSERT_TRUE(server.recreateDatabase(database));
        installation = addInstallation(QStringLiteral("sala"));
    }

    void TearDown() override { server.dropDatabase(database); }

    // The server of the test; by default the one of the test command.
    virtual void useServer() {}

    // An installation whose company SALA is the test's MariaDB database.
    std::unique_ptr<TestInstallation> addInstallation(const QString& folder) const
    {
        auto made = std::make_unique<TestInstallation>(path(folder));
        made->createDatabase(QStringLiteral("Parametri/StrutturaBase.mdb"), referenceStructure());
        made->addCompany(QStringLiteral("SALA"),
                         QStringLiteral("Driver={MySQL ODBC 8.0 Driver};Server=%1;Port=%2;Database=").arg(server.host).arg(server.port),
                         database, QStringLiteral(";Uid=%1;Pwd=%2;").arg(server.user, server.password), false);
        return made;
    }

    platform::db::ConnectionPtr company() const { return platform::db::Connection::open(server.connectionString(database)); }

    // The company's structure: each table's columns in their order and its indexes.
    QString structure() const
    {
        auto c = company();
        const auto& dialect = c->dialect();
        QString text;
        for (const QString& table : dialect.tables(*c)) {
            text += QStringLiteral("== ") + table.toLower() + u'\n';
            for (const platform::db::ColumnInfo& column : c->tableColumns(table))
                text += QStringLiteral("%1 %2 %3 %4\n").arg(column.name).arg(column.type).arg(column.size).arg(column.autoIncrement);
            for (const platform::db::IndexInfo& index : dialect.indexes(*c, table))
                text += QStringLiteral("index %1 %2 %3\n").arg(index.name, index.columns.join(u',')).arg(index.unique);
        }
        return text;
    }

    int count(const QString& sql) const { return company()->prepareNative(sql).rows({database}).value(0).value(0).toInt(); }

    // Runs Schemora and kills it (SIGKILL) once the company shows `moment`;
    // false when the run ended before.
    bool runAndKillWhen(const std::function<bool()>& moment) const
    {
        QProcess process;
        installation->start(process, QStringLiteral("SALA"), installation->file(QStringLiteral("ui.log")));
        EXPECT_TRUE(process.waitForStarted());
        while (process.state() == QProcess::Running) {
            if (moment()) {
                process.kill();
                process.waitForFinished();
                return true;
            }
            QThread::usleep(500);
        }
        process.waitForFinished();
        return false;
    }

    // Waits until a connection other than the test's asks the server for a
    // lock; false when the process ended first.
    bool waitUntilItAsksForTheLock(QProcess& process) const
    {
        return waitWhileRunningUntil(process, QStringLiteral("SELECT count(*) FROM information_schema.PROCESSLIST "
                                                             "WHERE INFO LIKE 'SELECT GET_LOCK%' AND ID <> CONNECTION_ID()"),
                                     {});
    }

    // Who holds the company's lock on the server (a connection id), Null for nobody.
    QVariant lockHolder() const
    {
        return company()
            ->prepareNative(QStringLiteral("SELECT IS_USED_LOCK(?)"))
            .rows({platform::db::ServerLock::nameFor(QStringLiteral("Schemora"), database)})
            .value(0)
            .value(0);
    }

    // A company whose first table lacks most of its columns, and a reader that
    // keeps that table in use: a run's first change of it waits for the
    // reader, with the company's lock taken, until release() lets it go on.
    class TableInUse {
    public:
        explicit TableInUse(platform::db::ConnectionPtr company) : m_company(std::move(company))
        {
            m_company->execute(QStringLiteral("CREATE TABLE %1 (id counter primary key, Codice text(20))").arg(tableName(0)));
            m_reading.emplace(*m_company);
            m_company->prepareNative(QStringLiteral("SELECT * FROM %1").arg(tableName(0))).rows();
        }
        void release() { m_reading.reset(); }

    private:
        platform::db::ConnectionPtr m_company;
        std::optional<platform::db::Transaction> m_reading;
    };

    // Waits until a statement of the run waits for the table in use; false when
    // the run ended first.
    bool waitUntilItWaitsForTheTable(QProcess& process) const
    {
        return waitWhileRunningUntil(process,
                                     QStringLiteral("SELECT count(*) FROM information_schema.PROCESSLIST WHERE DB = ? "
                                                    "AND STATE = 'Waiting for table metadata lock'"),
                                     {database});
    }

    // Polls the count the query gives until it is above zero (true) or the run
    // has ended (false).
    bool waitWhileRunningUntil(QProcess& process, const QString& count, const QVariantList& values) const
    {
        auto watcher = company();
        while (process.state() == QProcess::Running) {
            if (watcher->prepareNative(count).rows(values).value(0).value(0).toInt() > 0)
                return true;
            QThread::usleep(500);
        }
        return false;
    }

    MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
    QString database;
    std::unique_ptr<TestInstallation> installation;
};

struct KillPoint {
    const char* label;
    const char* query; // a count over information_schema for the company's database (?)
    int atLeast;
};

// From a new table that holds only its placeholder to the indexes being made.
const KillPoint kKillPoints[] = {
    {"a new table holding only its placeholder",
     "SELECT count(*) FROM information_schema.COLUMNS c WHERE c.TABLE_SCHEMA = ? AND (SELECT count(*) FROM "
     "information_schema.COLUMNS o WHERE o.TABLE_SCHEMA = c.TABLE_SCHEMA AND o.TABLE_NAME = c.TABLE_NAME) = 1 "
     "AND c.COLUMN_NAME = 'nomedelprimocampo999'",
     1},
    {"half of the tables made", "SELECT count(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?", kTables / 2},
    {"columns being added", "SELECT count(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? AND COLUMN_NAME = 'Descrizione'", 3},
    {"the first index made", "SELECT count(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = ? AND INDEX_NAME <> 'PRIMARY'", 1},
};

TEST_F(MariaDbRunsTest, AKilledRunRunAgainGivesTheStructureOfOneWholeRun)
{
    const auto whole = installation->run("SALA");
    ASSERT_TRUE(whole.finished);
    ASSERT_EQ(whole.code, 0);
    ASSERT_TRUE(whole.messages.isEmpty()) << whole.messages.join(u'\n').toStdString();
    const QString oneRun = structure();
    ASSERT_FALSE(oneRun.contains(QStringLiteral("nomedelprimocampo999")));

    for (const KillPoint& point : kKillPoints) {
        SCOPED_TRACE(point.label);
        ASSERT_TRUE(server.recreateDatabase(database));
        const QString query = QString::fromUtf8(point.query);
        EXPECT_TRUE(runAndKillWhen([&] { return count(query) >= point.atLeast; })) << "the run ended before";

        const auto rerun = installation->run("SALA");
        EXPECT_TRUE(rerun.finished);
        EXPECT_EQ(rerun.code, 0);
        EXPECT_TRUE(rerun.messages.isEmpty()) << rerun.messages.join(u'\n').toStdString();
        EXPECT_EQ(structure(), oneRun);
    }
}

// Another installation's run holds the company: this one waits on the server,
// changing nothing, and does its work once the lock is let go.
TEST_F(MariaDbRunsTest, ARunWaitsForTheCompanysLockThatAnotherInstallationHolds)
{
    auto other = company();
    std::optional<platform::db::ServerLock> held;
    held.emplace(*other, QStringLiteral("Schemora"), 0);

    QProcess process;
    installation->start(process, QStringLiteral("SALA"), installation->file(QStringLiteral("ui.log")));
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(waitUntilItAsksForTheLock(process)) << "the run ended without asking for the company's lock";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?")), 0);

    held.reset();
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?")), kTables + 1);
}

// Three installations upgrading the one company at once: each run in its turn,
// none meeting another's changes halfway; the company as one run leaves it.
TEST_F(MariaDbRunsTest, ThreeInstallationsUpgradingOneCompanyRunOneAfterAnother)
{
    const auto whole = installation->run("SALA");
    ASSERT_EQ(whole.code, 0);
    const QString oneRun = structure();
    ASSERT_TRUE(server.recreateDatabase(database));

    std::vector<std::unique_ptr<TestInstallation>> installations;
    installations.push_back(std::move(installation));
    installations.push_back(addInstallation(QStringLiteral("sala2")));
    installations.push_back(addInstallation(QStringLiteral("sala3")));
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const auto& each : installations) {
        runs.push_back(std::make_unique<QProcess>());
        each->start(*runs.back(), QStringLiteral("SALA"), each->file(QStringLiteral("ui.log")));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(installations.at(i)->folder().toStdString());
        ASSERT_TRUE(runs.at(i)->waitForFinished(180000));
        EXPECT_EQ(runs.at(i)->exitCode(), 0);
        // a run meeting another's changes would have had statements refused
        const QString errors = QString::fromUtf8(runs.at(i)->readAllStandardError());
        EXPECT_FALSE(errors.contains(QStringLiteral("passed over"))) << errors.toStdString();
        EXPECT_FALSE(QFile::exists(installations.at(i)->file(QStringLiteral("ui.log"))));
    }
    installation = std::move(installations.front());
    EXPECT_EQ(structure(), oneRun);
}

// The company's lock let go while a run waits for a table: the run changes
// nothing more, says why in its box and its log, and its exit code says the
// company was not upgraded.
TEST_F(MariaDbRunsTest, ARunThatLosesTheCompanysLockStopsAndSaysSo)
{
    TableInUse table(company());
    QProcess process;
    const QString boxes = installation->file(QStringLiteral("ui.log"));
    installation->start(process, QStringLiteral("SALA"), boxes);
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(waitUntilItWaitsForTheTable(process)) << "the run ended without changing the table in use";
    const QVariant holder = lockHolder();
    ASSERT_FALSE(holder.isNull());

    company()->executeNative(QStringLiteral("KILL CONNECTION %1").arg(holder.toLongLong()));
    table.release();
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 1);
    const QString told = QStringLiteral("della ditta sul server non è più di questo aggiornamento");
    QFile shown(boxes);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    const QStringList messages = QString::fromUtf8(shown.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("box|Errore|"))) << messages.at(0).toStdString();
    EXPECT_TRUE(messages.at(0).contains(told)) << messages.at(0).toStdString();
    QFile log(installation->file(QStringLiteral("Parametri/Schemora.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("SALA: aggiornamento interrotto: "))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(told)) << logged.toStdString();
    // the reference data, the run's last stage, never came
    EXPECT_EQ(company()->prepareNative(QStringLiteral("SELECT count(*) FROM %1").arg(tableName(0))).rows().value(0).value(0).toInt(), 0);
}

// A server that closes a connection idle for two seconds, of this test alone
// since the setting is the server's.
class ShortIdleTimeoutTest : public MariaDbRunsTest {
protected:
    void useServer() override
    {
        ASSERT_TRUE(mariaDb.start(path()));
        server = mariaDb.server;
    }

    void TearDown() override
    {
        MariaDbRunsTest::TearDown();
        mariaDb.stop(true);
    }

    // Connections opened from here on are closed after two idle seconds; the
    // test's own, given, stay.
    void shortenTheIdleTimeout(std::initializer_list<platform::db::Connection*> kept) const
    {
        for (platform::db::Connection* c : kept)
            c->executeNative(QStringLiteral("SET SESSION wait_timeout = 3600"));
        company()->executeNative(QStringLiteral("SET GLOBAL wait_timeout = 2"));
        company()->executeNative(QStringLiteral("SET GLOBAL interactive_timeout = 2"));
    }

    // Waits until a connection opened now, and left idle, is closed by the
    // server: one idle since before has been idle longer than the time-out.
    bool waitForTheIdleTimeout(platform::db::Connection& watcher) const
    {
        auto idle = company();
        const QVariant id = idle->prepareNative(QStringLiteral("SELECT CONNECTION_ID()")).rows().value(0).value(0);
        for (QDeadlineTimer deadline(120000); !deadline.hasExpired(); QThread::msleep(50)) {
            if (watcher.prepareNative(QStringLiteral("SELECT count(*) FROM information_schema.PROCESSLIST WHERE ID = ?"))
                    .rows({id})
                    .value(0)
                    .value(0)
                    .toInt()
                == 0)
                return true;
        }
        return false;
    }

    PrivateMariaDb mariaDb;
};

// A run on a server whose idle time-out is shorter than the run keeps the
// company's lock to its end: another installation's run waits for it, and
// neither meets the other's changes halfway.
TEST_F(ShortIdleTimeoutTest, TheCompanysLockHoldsForTheWholeRun)
{
    auto watcher = company();
    auto reader = company();
    shortenTheIdleTimeout({watcher.get(), reader.get()});
    TableInUse table(reader);
    QProcess first;
    installation->start(first, QStringLiteral("SALA"), installation->file(QStringLiteral("ui.log")));
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitUntilItWaitsForTheTable(first)) << "the run ended without changing the table in use";
    const QVariant holder = lockHolder();
    ASSERT_FALSE(holder.isNull());

    ASSERT_TRUE(waitForTheIdleTimeout(*watcher));
    EXPECT_EQ(lockHolder(), holder) << "the lock was let go with its idle connection";

    const auto other = addInstallation(QStringLiteral("sala2"));
    QProcess second;
    other->start(second, QStringLiteral("SALA"), other->file(QStringLiteral("ui.log")));
    ASSERT_TRUE(second.waitForStarted());
    const QString asking = QStringLiteral("SELECT count(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE "
                                          "'SELECT GET_LOCK%' AND ID <> CONNECTION_ID()");
    while (second.state() == QProcess::Running && lockHolder() == holder
           && watcher->prepareNative(asking).rows().value(0).value(0).toInt() == 0)
        QThread::usleep(500);
    EXPECT_EQ(lockHolder(), holder) << "the second run took the lock";

    table.release();
    ASSERT_TRUE(first.waitForFinished(180000));
    ASSERT_TRUE(second.waitForFinished(180000));
    for (QProcess* run : {&first, &second}) {
        EXPECT_EQ(run->exitCode(), 0);
        // a run meeting another's changes would have had statements refused
        const QString errors = QString::fromUtf8(run->readAllStandardError());
        EXPECT_FALSE(errors.contains(QStringLiteral("passed over"))) << errors.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?")), kTables + 1);
}

} // namespace
