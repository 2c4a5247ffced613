// Several workstations saving into one company at the same moment, each on its
// own connection in its own thread: on SQLite every save that reads before it
// writes waits for the other's write lock instead of being refused; on MariaDB
// a save the engine undoes over a deadlock is run again and lands once.
#include "platform/db/tests/DbTestFixture.h"

#include "platform/errors/Error.h"
#include "tests/support/MariaDbTestServer.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <semaphore>
#include <thread>

using namespace platform::db;

namespace {

// Each engine gets Contatori with rows 1 and 2 at zero and an empty Salvati, so every test starts
// from known counts.
class ConcurrentSavesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        db->execute(QStringLiteral("create table Contatori (id int primary key, valore int)"));
        db->execute(QStringLiteral("create table Salvati (id counter primary key, postazione int, numero int)"));
        db->execute(QStringLiteral("insert into Contatori (id, valore) values (1, 0)"));
        db->execute(QStringLiteral("insert into Contatori (id, valore) values (2, 0)"));
    }

    // Returns the query's single value as an int, so a Null result counts as 0.
    int count(const QString& sql, const QVariantList& values = {}) const { return db->scalar(sql, values).toInt(); }
};

// A save as the suite's saves are: it reads first (the workstation's last
// number), then writes a row and changes a shared one, in one transaction.
void save(Connection& connection, int workstation)
{
    // The read, the insert and the update all run in one transaction, and commit() ends it.
    Transaction transaction(connection);
    // max over no rows is Null, and toInt turns that into 0, so a workstation's first save gets
    // numero 1.
    const int last =
        connection.scalar(QStringLiteral("select max(numero) from Salvati where postazione = ?"), {workstation}).toInt();
    connection.execute(QStringLiteral("insert into Salvati (postazione, numero) values (?, ?)"),
                       {workstation, last + 1});
    // Every save of either workstation writes this same row, so the two threads contend for it;
    // after n saves in all, valore is n.
    connection.execute(QStringLiteral("update Contatori set valore = valore + 1 where id = 1"));
    transaction.commit();
}

TEST_P(ConcurrentSavesTest, TwoWorkstationsSavingAtOnceBothLandEverySave)
{
    // With 40 saves each, the checks expect 80 rows in Salvati and valore 80.
    constexpr int kSaves = 40;
    // The latch holds both threads until each has tried to open its connection, so their saves
    // overlap instead of running one after the other.
    std::latch start(2);
    std::mutex lock;
    QStringList errors;
    // A thread whose open fails records the error and still arrives at the latch, so the other
    // thread is not left waiting; its loop then runs zero times because own stays null.
    const auto workstation = [&](int number) {
        ConnectionPtr own;
        try {
            own = Connection::open(connectionString);
        } catch (const platform::Error& e) {
            // Both threads append to errors, so every append takes the mutex.
            const std::lock_guard<std::mutex> guard(lock);
            errors << e.description();
        }
        start.arrive_and_wait();
        for (int i = 0; own && i < kSaves; ++i) {
            try {
                // A save that throws is recorded, and the loop goes on to the next save; the count
                // checks then show how many were lost.
                save(*own, number);
            } catch (const platform::Error& e) {
                const std::lock_guard<std::mutex> guard(lock);
                errors << QStringLiteral("%1: %2").arg(number).arg(e.description());
            }
        }
    };
    std::thread first(workstation, 1);
    std::thread second(workstation, 2);
    first.join();
    second.join();

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from Salvati")), 2 * kSaves);
    EXPECT_EQ(count(QStringLiteral("select valore from Contatori where id = 1")), 2 * kSaves);
    // 40 distinct numbers per workstation means each save's read saw the previous commit, so no
    // number was handed out twice.
    for (int number : {1, 2})
        EXPECT_EQ(count(QStringLiteral("select count(distinct numero) from Salvati where postazione = ?"), {number}),
                  kSaves);
}

// The body fails on the duplicate key of id 1. runTransaction must throw it after a single run,
// and the id 3 insert must be undone with the transaction.
TEST_P(ConcurrentSavesTest, AFailureThatIsNoConflictIsNotRunAgain)
{
    int runs = 0;
    EXPECT_THROW(runTransaction(*db, [&] {
                     ++runs;
                     db->execute(QStringLiteral("insert into Contatori (id, valore) values (3, 0)"));
                     db->execute(QStringLiteral("insert into Contatori (id, valore) values (1, 0)"));
                 }),
                 platform::Error);
    EXPECT_EQ(runs, 1);
    // Two rows means the id 3 row did not survive the rollback.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Contatori")), 2);
    EXPECT_FALSE(db->inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Engines, ConcurrentSavesTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);

// Deadlocks on the test MariaDB: another workstation's transaction takes row 2,
// then waits for row 1, which the save holds while it waits for row 2. The
// other one has written more, so InnoDB undoes the save (ER_LOCK_DEADLOCK).
struct Conflicts {
    int deadlocks;   // how many runs of the save meet one
    // Whether the save is expected to commit in the end, or to give up with the deadlock error.
    bool lands;
};

// Runs only on the MariaDB given by the environment, in its own database named after the process
// id. SetUp recreates that database and TearDown drops it.
class DeadlockTest : public TempDirTest, public ::testing::WithParamInterface<Conflicts> {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
        m_database = QStringLiteral("brx_deadlock_%1").arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(server.recreateDatabase(m_database));
        connectionString = server.connectionString(m_database);
        db = Connection::open(connectionString);
        db->execute(QStringLiteral("create table Contatori (id int primary key, valore int)"));
        db->execute(QStringLiteral("create table Salvati (id counter primary key, nota text(20))"));
        db->execute(QStringLiteral("create table Altro (id counter primary key, n int)"));
        db->execute(QStringLiteral("insert into Contatori (id, valore) values (1, 0)"));
        db->execute(QStringLiteral("insert into Contatori (id, valore) values (2, 0)"));
    }
    void TearDown() override
    {
        // The connection is released before its database is dropped.
        db.reset();
        // The name is empty when SetUp failed before setting it, so there is nothing to drop.
        if (!m_database.isEmpty())
            MariaDbTestServer::fromEnvironment().dropDatabase(m_database);
    }

    QString connectionString;
    ConnectionPtr db;

private:
    QString m_database;
};

TEST_P(DeadlockTest, ASaveUndoneByADeadlockRunsAgainAndLandsOnce)
{
    const Conflicts conflicts = GetParam();
    // Both semaphores start at 0. The save releases the first once it holds row 1, and the other
    // thread releases the second once it holds row 2; this forces the lock order that deadlocks.
    std::binary_semaphore saveHoldsRowOne(0);
    std::binary_semaphore otherHoldsRowTwo(0);
    QString otherError;
    std::thread other([&] {
        try {
            const ConnectionPtr own = Connection::open(connectionString);
            // The 50 inserts of each round make the other transaction the heavier one.
            Statement weight = own->prepare(QStringLiteral("insert into Altro (n) values (?)"));
            // Runs one round per deadlock wanted, and each round waits for a run of the save to
            // hold row 1.
            for (int d = 0; d < conflicts.deadlocks; ++d) {
                saveHoldsRowOne.acquire();
                Transaction transaction(*own);
                for (int i = 0; i < 50; ++i)
                    weight.exec({i});
                own->execute(QStringLiteral("update Contatori set valore = valore + 1 where id = 2"));
                otherHoldsRowTwo.release();
                own->execute(QStringLiteral("update Contatori set valore = valore + 1 where id = 1"));
                transaction.commit();
            }
        } catch (const platform::Error& e) {
            otherError = e.description();
            // Releasing on error keeps the save from blocking forever on acquire.
            otherHoldsRowTwo.release();
        }
    });

    int runs = 0;
    QString saveError;
    try {
        // Each run first takes row 1. Only the first `deadlocks` runs hand off and wait for the
        // other to hold row 2, so their update of row 2 deadlocks; later runs go straight through.
        // With deadlocks = 2, runs 1 and 2 are undone and run 3 lands, so runs is 3.
        runTransaction(*db, [&] {
            ++runs;
            db->execute(QStringLiteral("update Contatori set valore = valore + 1 where id = 1"));
            if (runs <= conflicts.deadlocks) {
                saveHoldsRowOne.release();
                otherHoldsRowTwo.acquire();
            }
            db->execute(QStringLiteral("update Contatori set valore = valore + 1 where id = 2"));
            db->execute(QStringLiteral("insert into Salvati (nota) values (?)"), {QStringLiteral("vincita")});
        });
    } catch (const platform::Error& e) {
        saveError = e.description();
    }
    other.join();

    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_FALSE(db->inTransaction());
    if (conflicts.lands) {
        EXPECT_TRUE(saveError.isEmpty()) << saveError.toStdString();
        EXPECT_EQ(runs, conflicts.deadlocks + 1);
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Salvati")).toInt(), 1);
        // Row 1 is raised once by each of the other thread's commits and once by the save that
        // lands: deadlocks + 1.
        EXPECT_EQ(db->scalar(QStringLiteral("select valore from Contatori where id = 1")).toInt(),
                  conflicts.deadlocks + 1);
    } else {
        // When every allowed attempt deadlocks, runTransaction gives up after kConflictAttempts
        // runs and passes on the deadlock error, and only the other thread's commits remain.
        EXPECT_TRUE(saveError.contains(QStringLiteral("Deadlock"), Qt::CaseInsensitive)) << saveError.toStdString();
        EXPECT_EQ(runs, kConflictAttempts);
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Salvati")).toInt(), 0);
        EXPECT_EQ(db->scalar(QStringLiteral("select valore from Contatori where id = 1")).toInt(), conflicts.deadlocks);
    }
    // The other thread commits every round, 50 rows each, whether the save lands or not.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Altro")).toInt(), 50 * conflicts.deadlocks);
}

INSTANTIATE_TEST_SUITE_P(MariaDb, DeadlockTest,
                         ::testing::Values(Conflicts{1, true}, Conflicts{2, true}, Conflicts{kConflictAttempts, false}),
                         [](const auto& test) { return "Deadlocks" + std::to_string(test.param.deadlocks); });

} // namespace
