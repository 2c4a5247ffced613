// The engines' upkeep verbs: savepoints on every engine, SQLite's snapshot to a
// file, its integrity check and compaction, and a plain refusal where an engine
// has no such verb.
#include "platform/db/Dialect.h"
#include "platform/db/tests/DbTestFixture.h"
#include "platform/errors/Error.h"

#include <QFile>
#include <QFileInfo>

using namespace platform::db;
using platform::Error;

namespace {

// An engine test with a helper that counts the rows of the Righe table each test creates.
class UpkeepTest : public EngineTest {
protected:
    int rows(Connection& connection) { return connection.scalar(QStringLiteral("select count(*) from Righe")).toInt(); }
};

TEST_P(UpkeepTest, RollingBackToASavepointUndoesOnlyWhatFollowedIt)
{
    db->execute(QStringLiteral("create table Righe (n long)"));
    const Dialect& dialect = db->dialect();
    {
        Transaction transaction(*db);
        db->execute(QStringLiteral("insert into Righe (n) values (1)"));
        dialect.setSavepoint(*db, QStringLiteral("part_1"));
        db->execute(QStringLiteral("insert into Righe (n) values (2)"));
        dialect.rollBackToSavepoint(*db, QStringLiteral("part_1"));
        dialect.releaseSavepoint(*db, QStringLiteral("part_1"));
        dialect.setSavepoint(*db, QStringLiteral("part_2"));
        db->execute(QStringLiteral("insert into Righe (n) values (3)"));
        dialect.releaseSavepoint(*db, QStringLiteral("part_2"));
        transaction.commit();
    }
    // 1 + 3: the 2, inserted after part_1 was set, is gone, while the 3 added under part_2 stays
    // after its release.
    EXPECT_EQ(db->scalar(QStringLiteral("select sum(n) from Righe")).toInt(), 4);
}

// Names that carry SQL, are empty or begin with a digit are each refused with
// InvalidProcedureCall.
TEST_P(UpkeepTest, ASavepointNameIsAPlainIdentifier)
{
    db->execute(QStringLiteral("create table Righe (n long)"));
    Transaction transaction(*db);
    for (const QString& name : {QStringLiteral("p; drop table Righe"), QStringLiteral(""), QStringLiteral("1p")}) {
        SCOPED_TRACE(name.toStdString());
        try {
            db->dialect().setSavepoint(*db, name);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), Error::InvalidProcedureCall);
        }
    }
    // Counting still works, with 0 rows, only because the table survived the first name.
    EXPECT_EQ(rows(*db), 0);
}

// Each test runs once per engine, and engineName names the instances.
INSTANTIATE_TEST_SUITE_P(Engines, UpkeepTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);

// SQLite-only tests on a plain temp folder, without the engine fixture's database.
class SqliteUpkeepTest : public TempDirTest {};

// Opens a file by ConnectionInfo rather than by connection string, with the engine set to
// Engine::Access.
ConnectionPtr openFile(const QString& file)
{
    ConnectionInfo info;
    info.engine = Engine::Access;
    info.file = file;
    return Connection::open(info);
}

TEST_F(SqliteUpkeepTest, ASnapshotHoldsTheRowsAndReadsBackWhole)
{
    const QString file = path(QStringLiteral("Ditta.mdb"));
    // The file is created, empty, before it is opened.
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    const ConnectionPtr original = openFile(file);
    original->execute(QStringLiteral("create table Righe (n long)"));
    original->execute(QStringLiteral("insert into Righe (n) values (7)"));

    // The target's name is bound, never pasted: a quote in it is just a quote.
    const QString snapshot = path(QStringLiteral("l'istantanea.mdb"));
    original->dialect().snapshotToFile(*original, snapshot);
    const ConnectionPtr copy = openFile(snapshot);
    // The copy is opened as a database of its own, checked, then read.
    EXPECT_EQ(copy->dialect().quickCheck(*copy), QStringLiteral("ok"));
    EXPECT_EQ(copy->scalar(QStringLiteral("select n from Righe")).toInt(), 7);
}

TEST_F(SqliteUpkeepTest, CompactionGivesBackTheFreedPages)
{
    const QString file = path(QStringLiteral("Ditta.mdb"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    const ConnectionPtr db = openFile(file);
    db->execute(QStringLiteral("create table Righe (t memo)"));
    {
        Transaction transaction(*db);
        // 200 rows of 4000 characters each, in one transaction, grow the file well beyond its
        // empty size.
        for (int i = 0; i < 200; ++i)
            db->execute(QStringLiteral("insert into Righe (t) values (?)"), {QString(4000, QLatin1Char('x'))});
        transaction.commit();
    }
    db->execute(QStringLiteral("delete * from Righe"));
    // The size is taken after the delete, so the drop to under a quarter comes from compact alone.
    const qint64 before = QFileInfo(file).size();
    db->dialect().compact(*db);
    EXPECT_LT(QFileInfo(file).size(), before / 4);
}

TEST(UpkeepRefusal, AnEngineWithoutTheVerbSaysSo)
{
    // Dialect::forEngine gives a dialect with no connection; the unsupported call must throw
    // InvalidProcedureCall rather than do nothing.
    const auto server = Dialect::forEngine(Engine::MySql);
    try {
        server->serverMemoryBatch(1024, QStringLiteral("Ditta"));
        FAIL() << "MariaDB has no such batch";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), Error::InvalidProcedureCall);
    }
}

} // namespace
