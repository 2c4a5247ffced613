// Statements prepared once and run many times, and the batch insert, on every
// engine: values bound per run, rows read forward, errors without the password,
// statements that outlive their connection.
#include "platform/db/BatchInsert.h"
#include "platform/db/Recordset.h"
#include "platform/db/tests/DbTestFixture.h"
#include "platform/errors/Error.h"
#include "tests/support/MariaDbTestServer.h"

#include <functional>

using namespace platform::db;
using platform::Error;

namespace {

// Each test runs once per engine given at INSTANTIATE_TEST_SUITE_P (Access, MySql) on the table
// Righe made in SetUp.
class StatementTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure in EngineTest::SetUp leaves no usable db, so the table is not created.
        if (HasFatalFailure())
            return;
        db->execute(QStringLiteral("create table Righe (id counter primary key, Codice text(10) not null, "
                                   "Importo currency, Data datetime, Attivo yes/no)"));
        // The unique index on Codice makes the duplicate runs below fail: a second "A", "R000" in
        // the batch, a second "C1".
        db->execute(QStringLiteral("create unique index Codice on Righe (Codice)"));
    }

    // Reads every Codice through a fresh prepared statement, sorted, so tests compare the whole
    // table's content.
    QStringList codes()
    {
        QStringList out;
        for (const QVariantList& r : db->prepare(QStringLiteral("select Codice from Righe order by Codice")).rows())
            out.append(r.at(0).toString());
        return out;
    }
};

TEST_P(StatementTest, RunsManyTimesWithItsOwnValuesEachTime)
{
    Statement insert = db->prepare(QStringLiteral("insert into Righe (Codice, Importo, Data, Attivo) values (?, ?, ?, ?)"));
    EXPECT_EQ(insert.exec({QStringLiteral("A"), QStringLiteral("1.50"), QDateTime(QDate(2024, 2, 29), QTime(0, 0)), true}), 1);
    // In a fresh table the counter starts at 1: the first run gives 1, and after three runs
    // lastInsertId gives 3.
    const QVariant first = insert.lastInsertId();
    EXPECT_EQ(insert.exec({QStringLiteral("B"), QVariant(), QDateTime(QDate(2024, 3, 1), QTime(10, 30)), false}), 1);
    EXPECT_EQ(insert.exec({QStringLiteral("C"), 3, QVariant(), QVariant()}), 1);
    EXPECT_EQ(first.toInt(), 1);
    EXPECT_EQ(insert.lastInsertId().toInt(), 3);

    Statement select = db->prepare(QStringLiteral("select Codice, Importo, Attivo from Righe where Codice >= ? order by Codice"));
    // The lower bound "b" gives B and C: with a case-sensitive comparison both "B" and "C" sort
    // before "b" and no rows would come back, so both engines compare Codice without case.
    const QList<QVariantList> rows = select.rows({QStringLiteral("b")});
    EXPECT_EQ(select.columnCount(), 3);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("B"));
    EXPECT_FALSE(rows[0][1].isValid()) << "Null is an invalid QVariant";
    EXPECT_EQ(rows[1][1].toDouble(), 3.0);

    // a run read only in part starts again from its first row
    select.exec({QStringLiteral("a")});
    ASSERT_TRUE(select.next());
    EXPECT_EQ(select.value(0).toString(), QStringLiteral("A"));
    // The run for "a" left B and C unread; a new run starts fresh from its own first row, C, and a
    // stale B or C from before must not show.
    select.exec({QStringLiteral("c")});
    ASSERT_TRUE(select.next());
    EXPECT_EQ(select.value(0).toString(), QStringLiteral("C"));
    EXPECT_FALSE(select.next());
    EXPECT_FALSE(select.next()) << "reading past the end does not run the statement again";

    // a text run after a prepared one, and the prepared one again
    Statement count = db->prepare(QStringLiteral("select count(*) from Righe"));
    // The same prepared count runs twice and gives 3, then 4: each rows() runs the statement again
    // and sees the row inserted in between.
    EXPECT_EQ(count.rows().at(0).at(0).toInt(), 3);
    EXPECT_EQ(insert.exec({QStringLiteral("D"), 4, QVariant(), true}), 1);
    EXPECT_EQ(count.rows().at(0).at(0).toInt(), 4);
    // The leap day bound at the first run comes back intact as text.
    EXPECT_EQ(db->scalar(QStringLiteral("select Data from Righe where Codice = 'A'")).toString().left(10),
              QStringLiteral("2024-02-29"));
}

// Texts stay bound without a copy until the next run, and a date read many
// times is made once: neither may leak a value into another run or row.
TEST_P(StatementTest, EachRunAndEachRowKeepsItsOwnValues)
{
    Statement insert = db->prepare(QStringLiteral("insert into Righe (Codice, Importo, Data) values (?, ?, ?)"));
    // Rows share one date, or differ only in time or in a year-1 date, so a bound text or a date
    // made once that spilled into the next run or row would show up as a mismatch.
    const QList<QVariantList> written{
        {QStringLiteral("Città"), QStringLiteral("1.50"), QDateTime(QDate(2024, 2, 29), QTime(14, 30))},
        {QStringLiteral("B"), 2, QDateTime(QDate(2024, 2, 29), QTime(14, 30))},
        {QStringLiteral("C"), QVariant(), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {QStringLiteral("D"), QStringLiteral("4"), QDateTime(QDate(1, 1, 1), QTime(23, 59, 58))},
    };
    for (const QVariantList& row : written)
        insert.exec(row);

    const RecordsetPtr rs = db->openRecordset(QStringLiteral("select Codice, Data from Righe order by id"));
    // One record per written row: 4.
    ASSERT_EQ(rs->recordCount(), written.size());
    for (const QVariantList& row : written) {
        EXPECT_EQ(rs->value(0).toString(), row[0].toString());
        // A date read back has to be a QDateTime, not text, midnight and year 1 included.
        EXPECT_EQ(rs->value(1).typeId(), QMetaType::QDateTime);
        EXPECT_EQ(rs->value(1).toDateTime(), row[2].toDateTime()) << row[0].toString().toStdString();
        rs->moveNext();
    }
}

TEST_P(StatementTest, AFailedRunLeavesTheStatementUsable)
{
    Statement insert = db->prepare(QStringLiteral("insert into Righe (Codice) values (?)"));
    insert.exec({QStringLiteral("A")});
    // The second "A" breaks the unique index on Codice.
    EXPECT_THROW(insert.exec({QStringLiteral("A")}), Error);
    EXPECT_THROW(insert.exec({}), Error) << "a missing value is refused, not bound as Null";
    // After two failed runs the same statement still inserts.
    EXPECT_EQ(insert.exec({QStringLiteral("B")}), 1);
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_P(StatementTest, ErrorsNeverShowThePassword)
{
    // the password of a connection, as it may turn up in a driver's text
    QString secret = QStringLiteral("tabellasegreta");
    ConnectionPtr c;
    // On Access the secret goes in as the Pwd= of the connection string; on MariaDB it is the
    // server's real password, which reopen connects with.
    if (GetParam() == Engine::Access) {
        c = Connection::open(QString(connectionString).replace(QStringLiteral("Pwd=;"), QStringLiteral("Pwd=%1;").arg(secret)));
    } else {
        secret = MariaDbTestServer::fromEnvironment().password;
        c = reopen();
    }
    // The secret is also stored as a value, so a driver's text about that row, such as a
    // duplicate-key message, could quote it.
    c->execute(QStringLiteral("insert into Righe (Codice) values (?)"), {secret});
    // A table named as the secret does not exist, and a second insert of the same value breaks the
    // unique index on Codice: both failures could quote the secret.
    const auto failures = {
        std::function<void()>([&] { c->prepareNative(QStringLiteral("select * from ") + secret).exec(); }),
        std::function<void()>([&] { c->execute(QStringLiteral("insert into Righe (Codice) values (?)"), {secret}); }),
    };
    for (const auto& fail : failures) {
        try {
            fail();
            ADD_FAILURE() << "the statement must fail";
        } catch (const Error& e) {
            EXPECT_FALSE(e.description().contains(secret)) << e.what();
            // The secret must be taken out without leaving the message empty.
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
}

TEST_P(StatementTest, AStatementOutlivingItsConnectionFailsAndHoldsNothing)
{
    db->execute(QStringLiteral("insert into Righe (Codice) values ('A')"));
    db->execute(QStringLiteral("insert into Righe (Codice) values ('B')"));
    Statement select = db->prepare(QStringLiteral("select Codice from Righe order by Codice"));
    select.exec();
    ASSERT_TRUE(select.next());
    // Closing while row B is still unread.
    db->close();
    EXPECT_THROW(select.next(), Error);
    EXPECT_THROW(select.exec(), Error);
    // the file is not held open: another connection writes to it
    auto other = reopen();
    // The delete reports both rows, which needs the connection above to hold nothing open on the
    // file.
    EXPECT_EQ(other->execute(QStringLiteral("delete from Righe")), 2);
}

TEST_P(StatementTest, BatchInsertWritesEveryRowOrNone)
{
    const QStringList columns = {QStringLiteral("Codice"), QStringLiteral("Importo"), QStringLiteral("Data")};
    QList<QVariantList> rows;
    // Codes R000 to R249 padded to three digits, Importo "i.25", dates from 2024-01-01 onward;
    // R249 thus has 249.25 and 2024-01-01 plus 249 days, 2024-09-06.
    for (int i = 0; i < 250; ++i)
        rows.append({QStringLiteral("R%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("%1.25").arg(i),
                     QDateTime(QDate(2024, 1, 1).addDays(i), QTime(0, 0))});
    EXPECT_EQ(insertRows(*db, QStringLiteral("Righe"), columns, rows), 250);
    auto rs = db->openRecordset(QStringLiteral("select * from Righe where Codice = 'R249'"));
    ASSERT_EQ(rs->recordCount(), 1);
    // Access gives currency as text with four decimals, MariaDB with two.
    EXPECT_EQ(rs->text(QStringLiteral("Importo")),
              GetParam() == Engine::Access ? QStringLiteral("249.2500") : QStringLiteral("249.25"));
    EXPECT_EQ(rs->value(QStringLiteral("Data")).toDateTime().date(), QDate(2024, 1, 1).addDays(249));

    // a duplicate in the middle, a row of another length: nothing of the batch stays
    const QList<QVariantList> duplicate = {{QStringLiteral("X1"), 1, QVariant()}, {QStringLiteral("R000"), 2, QVariant()}};
    // R000 already exists and comes second, so X1 was written first and must be rolled back too.
    EXPECT_THROW(insertRows(*db, QStringLiteral("Righe"), columns, duplicate), Error);
    const QList<QVariantList> shortRow = {{QStringLiteral("X2"), 1, QVariant()}, {QStringLiteral("X3")}};
    // The second row has one value for three columns: X2 before it must not stay.
    EXPECT_THROW(insertRows(*db, QStringLiteral("Righe"), columns, shortRow), Error);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Righe")).toInt(), 250);

    // inside a transaction the batch is part of it
    {
        // The transaction ends without commit, so Y1 goes with it: the batch did not commit on its
        // own.
        Transaction outer(*db);
        insertRows(*db, QStringLiteral("Righe"), columns, {{QStringLiteral("Y1"), 1, QVariant()}});
    }
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Righe")).toInt(), 250);
}

TEST_P(StatementTest, TheSameTextPreparedAgainReadsOnlyItsOwnRows)
{
    for (int i = 1; i <= 5; ++i)
        db->execute(QStringLiteral("insert into Righe (Codice, Importo) values (?, ?)"),
                    {QStringLiteral("C%1").arg(i), i});
    const QString select = QStringLiteral("select Codice from Righe where Importo >= ? order by Codice");
    {
        Statement first = db->prepare(select);
        first.exec({1});
        // C1 is read; C2 to C5 are left unread.
        ASSERT_TRUE(first.next()); // four rows left unread
        // the same text while the first is alive: a statement of its own
        EXPECT_EQ(db->prepare(select).rows({4}), (QList<QVariantList>{{"C4"}, {"C5"}}));
        ASSERT_TRUE(first.next());
        EXPECT_EQ(first.value(0).toString(), QStringLiteral("C2"));
    }
    // Once the first statement is gone, the same text prepared again gives only its own run's
    // rows.
    EXPECT_EQ(db->prepare(select).rows({5}), (QList<QVariantList>{{"C5"}}));
    Statement failing = db->prepare(QStringLiteral("insert into Righe (Codice) values (?)"));
    // C1 exists; preparing the same text again afterwards gives a statement that works.
    EXPECT_THROW(failing.exec({QStringLiteral("C1")}), Error);
    failing = db->prepare(QStringLiteral("insert into Righe (Codice) values (?)"));
    EXPECT_EQ(failing.exec({QStringLiteral("C6")}), 1);
    EXPECT_EQ(codes().size(), 6);
}

TEST_P(StatementTest, ARunWithTooManyOrTooFewValuesSaysWhich)
{
    const struct {
        QVariantList values;
        const char* said;
    } cases[] = {
        {{QStringLiteral("uno")}, "ha 2 parametri, ma sono stati passati 1 valori: troppo pochi"},
        {{QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre")},
         "ha 2 parametri, ma sono stati passati 3 valori: troppi"},
    };
    // Two placeholders: one value is too few, three are too many, and the message names both
    // counts.
    Statement select = db->prepare(QStringLiteral("select count(*) from Righe where Codice in (?, ?)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        try {
            select.exec(c.values);
            ADD_FAILURE() << "ran";
        } catch (const Error& e) {
            EXPECT_TRUE(e.description().contains(QLatin1String(c.said))) << e.description().toStdString();
        }
    }
}

// engineName turns each engine into the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, StatementTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);

// On MariaDB a prepare is a round trip: a connection prepares a text once and
// runs it again and again, as a workstation saving one winning after another.
class KeptStatementTest : public StatementTest {
protected:
    // The session counter Com_stmt_prepare, read from the second column of SHOW SESSION STATUS.
    int prepares()
    {
        return db->prepareNative(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_prepare'")).rows().at(0).at(1).toInt();
    }
};

TEST_P(KeptStatementTest, ATextIsPreparedOnceForTheConnectionsLife)
{
    const int before = prepares();
    for (int i = 1; i <= 10; ++i) {
        db->execute(QStringLiteral("insert into Righe (Codice, Importo) values (?, ?)"), {QStringLiteral("C%1").arg(i), i});
        EXPECT_EQ(db->scalar(QStringLiteral("select Codice from Righe where Importo = ?"), {i}).toString(),
                  QStringLiteral("C%1").arg(i));
    }
    // Ten runs each of two texts, twenty runs in all, count as only two prepares on the server.
    EXPECT_EQ(prepares() - before, 2);
    // after DDL the kept statements still run, on the table as it now is
    db->execute(QStringLiteral("alter table Righe add column Nota text(10)"));
    // After the alter table, the kept select still runs and finds C3.
    EXPECT_EQ(db->scalar(QStringLiteral("select Codice from Righe where Importo = ?"), {3}).toString(),
              QStringLiteral("C3"));
    db->close();
    // A closed connection refuses the run with an error.
    EXPECT_THROW(db->execute(QStringLiteral("insert into Righe (Codice) values (?)"), {QStringLiteral("X")}), Error);
}

INSTANTIATE_TEST_SUITE_P(MariaDb, KeptStatementTest, ::testing::Values(Engine::MySql), engineName);

} // namespace
