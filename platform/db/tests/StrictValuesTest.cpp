// Values that do not fit their column are refused by every statement, whatever
// mode the server runs in (a private server here, set to the loosest mode, so
// the shared one is never changed), and a time of day the clock skips is
// refused rather than stored as Null.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/tests/DbTestFixture.h"
#include "platform/db/tests/PrivateMariaDb.h"
#include "platform/errors/Error.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDirTest.h"

#include <QDateTime>

using namespace platform::db;
using platform::Error;

namespace {

// Gives each test its own MariaDB server under the temporary directory, set to an empty sql_mode.
// A value refused there therefore shows that the connection enforces column limits whatever mode
// the server runs in.
class LooseServerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_TRUE(mariaDb.start(path()));
        ASSERT_TRUE(mariaDb.server.recreateDatabase(QStringLiteral("ditta")));
        const QString connectionString = mariaDb.server.connectionString(QStringLiteral("ditta"));
        // The mode is set through a separate connection opened before db, so db's session starts
        // after the global change and inherits the empty mode at connect time.
        Connection::open(connectionString)->executeNative(QStringLiteral("SET GLOBAL sql_mode = ''"));
        db = Connection::open(connectionString);
        // The table is declared in the Access dialect. Importo is a currency column, which MariaDB
        // receives as NUMERIC(10,2), so it holds at most eight integer digits and two decimals.
        db->execute(QStringLiteral("create table Vincite (id counter primary key, Importo currency, Nome text(50), "
                                   "Giorno datetime)"));
    }

    void TearDown() override
    {
        if (db)
            db->close();
        mariaDb.stop(true);
    }

    PrivateMariaDb mariaDb;
    ConnectionPtr db;
};

TEST_F(LooseServerTest, ARawStatementRefusesWhatDoesNotFitItsColumn)
{
    // Each case pairs a column with a value that overflows it or does not parse for it. For
    // example, 100000000.00 has nine integer digits where NUMERIC(10,2) allows eight, and 1.005
    // has a third decimal.
    const struct {
        const char* what;
        const char* column;
        QVariant value;
    } cases[] = {
        {"an amount beyond the column", "Importo", QStringLiteral("100000000.00")},
        {"an amount with a decimal comma", "Importo", QStringLiteral("1,50")},
        {"a text one character too long", "Nome", QString(51, u'x')},
        {"an amount with a third decimal", "Importo", QStringLiteral("1.005")},
        {"a double with more places than the column", "Importo", 0.1 + 0.2},
        {"a zero date", "Giorno", QStringLiteral("0000-00-00")},
        {"a date of month zero", "Giorno", QStringLiteral("2024-00-10")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(db->execute(QStringLiteral("insert into Vincite (%1) values (?)").arg(QLatin1String(c.column)),
                                 {c.value}),
                     Error);
        // the same as text, without bound values
        const QString literal = c.value.typeId() == QMetaType::Double ? QString::number(c.value.toDouble(), 'g', 17)
                                                                      : c.value.toString();
        EXPECT_THROW(db->execute(QStringLiteral("insert into Vincite (%1) values ('%2')")
                                     .arg(QLatin1String(c.column), literal)),
                     Error);
    }
    // Both the bound and the literal form must be refused, so any case the connection let through
    // would leave a row here.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Vincite")).toInt(), 0);
}

TEST_F(LooseServerTest, AServerWhoseTableIsFullSaysSoInItalian)
{
    // Caps MEMORY tables at 16384 bytes for this session, so a table of 200-character rows fills
    // after a few inserts. The 100000-iteration loop only bounds the wait.
    db->executeNative(QStringLiteral("SET SESSION max_heap_table_size = 16384"));
    db->executeNative(QStringLiteral("CREATE TABLE Piena (Nota VARCHAR(200)) ENGINE=MEMORY"));
    try {
        for (int i = 0; i < 100000; ++i)
            db->execute(QStringLiteral("insert into Piena (Nota) values (?)"), {QString(200, u'x')});
        ADD_FAILURE() << "the table never filled";
    } catch (const Error& e) {
        // Only the start of the message is checked, so any detail appended after the Italian text
        // does not matter.
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Il disco del server del database è pieno")))
            << e.description().toStdString();
    }
}

// Reuses EngineTest, which supplies db for each engine this suite is instantiated with.
class NonexistentTimeTest : public EngineTest {};

TEST_P(NonexistentTimeTest, ATimeTheClockSkipsIsRefusedNotStoredAsNull)
{
    // TZ is set only for this test's scope, so local times are read in Rome's zone, where 02:30 on
    // that day does not exist.
    ScopedEnv tz("TZ", "Europe/Rome");
    db->execute(QStringLiteral("create table Vincite (id counter primary key, DataOperazione datetime)"));
    // the clocks go forward from 02:00 to 03:00 in Rome on that day
    const QDateTime skipped(QDate(2026, 3, 29), QTime(2, 30));
    try {
        db->execute(QStringLiteral("insert into Vincite (DataOperazione) values (?)"), {skipped});
        ADD_FAILURE() << "stored";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("non esiste"))) << e.description().toStdString();
    }
    // The filter matches no row, which yields an empty recordset whose fields serve addNew for the
    // second write path.
    RecordsetPtr rs = db->openRecordset(QStringLiteral("select * from Vincite where id = -1"));
    rs->addNew();
    rs->setValue(QStringLiteral("DataOperazione"), skipped);
    EXPECT_THROW(rs->update(), Error);
    // Drops the pending new row after the refused update so it is not left in edit state.
    rs->cancelUpdate();
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Vincite")).toInt(), 0);
    // the hour after it is a time like any other
    db->execute(QStringLiteral("insert into Vincite (DataOperazione) values (?)"), {QDateTime(QDate(2026, 3, 29), QTime(3, 30))});
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Vincite")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, NonexistentTimeTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);

} // namespace
