// Amounts saved and read back digit for digit on every engine, or refused with
// nothing written; sums of amounts exact.
#include "platform/db/BatchInsert.h"
#include "platform/db/Recordset.h"
#include "platform/db/tests/DbTestFixture.h"
#include "platform/errors/Error.h"

using namespace platform::db;
using platform::Error;

namespace {

// One amount as written, and what each engine's recordset gives back. The written text also serves
// as the row's Ticket, so stored() can find that row.
struct AmountCase {
    const char* written;
    // As the recordset hands it out, or nullptr when refused. SQLite holds 15
    // significant digits; a MariaDB company's currency column, NUMERIC(10,2),
    // eight digits before the point and two after it.
    const char* sqliteRead;
    const char* mariaDbRead;
};

const AmountCase kAmounts[] = {
    {"0.01", "0.0100", "0.01"},
    {"1500.5", "1500.5000", "1500.50"},
    {"12345.6700", "12345.6700", "12345.67"},
    // MariaDB's largest and smallest
    {"99999999.99", "99999999.9900", "99999999.99"},
    {"-99999999.99", "-99999999.9900", "-99999999.99"},
    {"100000000", "100000000.0000", nullptr},
    {"12345678901234.56", nullptr, nullptr},
    // SQLite's largest and smallest with cents, and with four decimals
    {"9999999999999.99", "9999999999999.9900", nullptr},
    {"-9999999999999.99", "-9999999999999.9900", nullptr},
    {"99999999999.9999", "99999999999.9999", nullptr},
    {"1000000000000000", "1000000000000000.0000", nullptr},
    {"1000000000000000.01", nullptr, nullptr},
    // more decimals than the column's four are rounded on SQLite, half away
    // from zero; MariaDB's two decimals are a limit like its digits before the point
    {"1.23456", "1.2346", nullptr},
    {"-0.00005", "-0.0001", nullptr},
    {"0.00004", "0.0000", nullptr},
    {"0.005", "0.0050", nullptr},
};

// Runs once per engine. Each test starts from a table Vincite whose Importo column is currency.
class AmountsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base setup failed fatally, the table is not created and the test stops at that
        // failure.
        if (HasFatalFailure())
            return;
        db->execute(QStringLiteral("create table Vincite (id counter primary key, Ticket text(30), Importo currency)"));
    }

    const char* expected(const AmountCase& c) const
    {
        // The Access engine is checked against the sqliteRead column, and any other engine against
        // mariaDbRead.
        return GetParam() == Engine::Access ? c.sqliteRead : c.mariaDbRead;
    }
    // An amount as this engine's currency column gives it back.
    QVariant asStored(const char* sqlite, const char* mariaDb) const
    {
        return QString::fromLatin1(GetParam() == Engine::Access ? sqlite : mariaDb);
    }
    int rows() { return db->scalar(QStringLiteral("select count(*) from Vincite")).toInt(); }

    // What another session reads.
    QVariant stored(const QString& ticket) const
    {
        // Reading through reopen() shows what reached the database rather than what this
        // connection holds. "(no row)" makes a missing row fail the comparison with a readable
        // value.
        auto rs = reopen()->openRecordset(QStringLiteral("select Importo from Vincite where Ticket = ?"), {ticket});
        return rs->isEmpty() ? QVariant(QStringLiteral("(no row)")) : rs->value(0);
    }
};

TEST_P(AmountsTest, ARecordsetWritesAmountsDigitForDigitOrRefusesThem)
{
    for (const AmountCase& c : kAmounts) {
        SCOPED_TRACE(c.written);
        const QString ticket = QString::fromLatin1(c.written);
        const int before = rows();
        // No row has id -1, so this opens an empty recordset with the table's columns, ready for
        // addNew().
        auto rs = db->openRecordset(QStringLiteral("select * from Vincite where id=-1"));
        rs->addNew();
        rs->setValue(QStringLiteral("Ticket"), ticket);
        rs->setValue(QStringLiteral("Importo"), ticket);
        // A kept amount must match both in the recordset that wrote it and in another session.
        if (expected(c)) {
            ASSERT_NO_THROW(rs->update());
            EXPECT_EQ(rs->value(QStringLiteral("Importo")), QVariant(QString::fromLatin1(expected(c))));
            EXPECT_EQ(stored(ticket), QVariant(QString::fromLatin1(expected(c))));
            continue;
        }
        try {
            rs->update();
            ADD_FAILURE() << "the amount must be refused";
        } catch (const Error& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("non si può salvare esattamente")))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("'Importo'"))) << e.description().toStdString();
            // On MySql a refusal is due either to more than eight digits before the point
            // (100000000) or to more than two decimals (1.23456, 0.005).
            if (GetParam() == Engine::MySql) {
                EXPECT_TRUE(e.description().contains(QStringLiteral("8 cifre prima della virgola"))
                            || e.description().contains(QStringLiteral("2 decimali")))
                    << e.description().toStdString();
            }
        }
        // Reached only for refused amounts, since kept ones continue: the recordset stays in add
        // mode and the table keeps its row count.
        EXPECT_TRUE(rs->editing());
        EXPECT_EQ(rows(), before) << "nothing is written";
    }
}

TEST_P(AmountsTest, AnUpdateToAnAmountTheEngineCannotKeepLeavesTheRowAsItWas)
{
    db->execute(QStringLiteral("insert into Vincite (Ticket, Importo) values ('T1', '1500.5')"));
    auto rs = db->openRecordset(QStringLiteral("select * from Vincite"));
    // This value has 16 digits before the point and cents, past what either engine keeps, so the
    // update throws and the row stays at 1500.5.
    rs->setValue(QStringLiteral("Importo"), QStringLiteral("1000000000000000.01"));
    EXPECT_THROW(rs->update(), Error);
    EXPECT_EQ(stored(QStringLiteral("T1")), asStored("1500.5000", "1500.50"));
    // 0.1 + 0.2 is 0.30000000000000004 at 17 digits but 0.300000000000000 at 15, so it is stored
    // as 0.3.
    rs->setValue(QStringLiteral("Importo"), 0.1 + 0.2); // a double counts by its 15 significant digits
    rs->update();
    EXPECT_EQ(stored(QStringLiteral("T1")), asStored("0.3000", "0.30"));
}

TEST_P(AmountsTest, ABatchWritesAmountsDigitForDigitOrNothing)
{
    QList<QVariantList> kept;
    // Only amounts both engines keep go into the first batch, each with its own text as Ticket.
    for (const AmountCase& c : kAmounts)
        if (c.sqliteRead && c.mariaDbRead)
            kept.append({QString::fromLatin1(c.written), QString::fromLatin1(c.written)});
    kept.append({QStringLiteral("double"), 12345678.9});
    insertRows(*db, QStringLiteral("Vincite"), {QStringLiteral("Ticket"), QStringLiteral("Importo")}, kept);
    for (const AmountCase& c : kAmounts) {
        if (c.sqliteRead && c.mariaDbRead) {
            EXPECT_EQ(stored(QString::fromLatin1(c.written)), QVariant(QString::fromLatin1(expected(c)))) << c.written;
        }
    }
    EXPECT_EQ(stored(QStringLiteral("double")), asStored("12345678.9000", "12345678.90"));

    const int before = rows();
    // Each batch pairs the valid 1.5 with one amount the engine refuses. The row count afterwards
    // proves the valid row was not written either.
    for (const char* tooLarge : {"1000000000000000.01", "100000000", "0.005"}) {
        SCOPED_TRACE(tooLarge);
        // On Access, 100000000 and 0.005 are kept (the latter rounded), so only the sixteen-digit
        // amount can test a refusal there.
        if (GetParam() == Engine::Access && QByteArray(tooLarge) != "1000000000000000.01")
            continue;
        const QList<QVariantList> withOneTooLarge = {
            {QStringLiteral("a"), QStringLiteral("1.5")},
            {QStringLiteral("b"), QString::fromLatin1(tooLarge)},
        };
        try {
            insertRows(*db, QStringLiteral("Vincite"), {QStringLiteral("Ticket"), QStringLiteral("Importo")},
                       withOneTooLarge);
            ADD_FAILURE() << "the batch must be refused";
        } catch (const Error& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("'Importo'"))) << e.description().toStdString();
        }
        EXPECT_EQ(rows(), before);
    }
}

struct SumCase {
    const char* name;
    QList<const char*> amounts;
    const char* total;
    bool sqliteOnly = false; // past what a MariaDB company's NUMERIC(10,2) holds
};

// Each case empties the table, inserts its amounts with the case name as Ticket and reads
// sum(Importo). The total is compared as a double whether the engine returns a double or text.
TEST_P(AmountsTest, SumsOfAmountsAreExact)
{
    // A thousand cents added one by one in doubles drift away from 10, so this total shows whether
    // the sum is exact.
    QList<const char*> cents(1000, "0.01");
    const SumCase cases[] = {
        {"Tenths", {"0.1", "0.2", "0.3"}, "0.6"},
        {"ThousandCents", cents, "10"},
        {"LargeAndSmall", {"9999999999999.99", "0.01", "-0.02"}, "9999999999999.98", true},
        {"FourDecimals", {"1234.5678", "-1234.5677", "0.0002"}, "0.0003", true},
        // a total past the column's own limit: sums are computed, never stored
        {"PastTheColumn", {"99999999.99", "99999999.99", "0.03"}, "200000000.01"},
    };
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.name);
        // On MySql, sqliteOnly cases are skipped because their amounts exceed NUMERIC(10,2).
        if (c.sqliteOnly && GetParam() == Engine::MySql)
            continue;
        db->execute(QStringLiteral("delete from Vincite"));
        QList<QVariantList> rows;
        for (const char* a : c.amounts)
            rows.append({QString::fromLatin1(c.name), QString::fromLatin1(a)});
        insertRows(*db, QStringLiteral("Vincite"), {QStringLiteral("Ticket"), QStringLiteral("Importo")}, rows);
        auto rs = db->openRecordset(QStringLiteral("select sum(Importo) as Totale from Vincite"));
        const QVariant total = rs->value(0);
        const QString expected = QString::fromLatin1(c.total);
        // On a mismatch, a double total is printed with 17 digits so the drift can be seen.
        if (total.typeId() == QMetaType::Double)
            EXPECT_EQ(total.toDouble(), expected.toDouble()) << qPrintable(QString::number(total.toDouble(), 'g', 17));
        else
            EXPECT_EQ(total.toString().toDouble(), expected.toDouble()) << qPrintable(total.toString());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AmountsTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);

// sum() and total() on SQLite keep what SQLite's own functions do besides.
class SqliteSumTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // An empty file in the temporary directory is opened through a Jet connection string. The
        // rows give n = max int64, 1 and -2, and x = 0.1, 0.2 and null.
        db = Connection::open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")
                              + writeFile(QStringLiteral("Somme.mdb"), QByteArray()));
        db->execute(QStringLiteral("create table t (id counter primary key, n bigint, x double)"));
        db->execute(QStringLiteral("insert into t (n, x) values (9223372036854775807, 0.1)"));
        db->execute(QStringLiteral("insert into t (n, x) values (1, 0.2)"));
        db->execute(QStringLiteral("insert into t (n, x) values (-2, null)"));
    }
    ConnectionPtr db;
};

struct SqlSumCase {
    const char* sql;
    QVariant expected;
};

TEST_F(SqliteSumTest, WholeNumbersNullsWindowsAndOverflowAsSqliteDoes)
{
    // With id > 1: 1 + -2 = -1, and total() gives the same as a double. Over all rows,
    // 9223372036854775807 + 1 - 2 = 9223372036854775806 even though the running sum passes 64
    // bits. Over no rows, sum() is null and total() is 0.0. Null x is skipped, so sum(x) must
    // equal the double 0.3. The window over one preceding row gives 0.1, then 0.1+0.2, then 0.2 +
    // null.
    const SqlSumCase cases[] = {
        {"select sum(n) from t where id > 1", QVariant(qlonglong(-1))},
        // exact: beyond 64 bits only on the way (SQLite's own sum() fails here)
        {"select sum(n) from t", QVariant(qlonglong(9223372036854775806))},
        {"select total(n) from t where id > 1", QVariant(-1.0)},
        {"select sum(x) from t where id > 9", QVariant()},
        {"select total(x) from t where id > 9", QVariant(0.0)},
        {"select sum(x) from t", QVariant(0.3)},
        {"select sum(distinct x) from t", QVariant(0.3)},
        {"select sum(x) from (select 1e300 as x union all select 1e300 union all select -1e300)", QVariant(1e300)},
        {"select group_concat(s) from (select sum(x) over (order by id rows between 1 preceding and current row) "
         "as s from t order by id)",
         QVariant(QStringLiteral("0.1,0.3,0.2"))},
    };
    for (const SqlSumCase& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db->scalar(QString::fromLatin1(c.sql)), c.expected);
    }
    try {
        // n is counted twice for id 1: 2 × 9223372036854775807 + 1 - 2 ends beyond 64 bits, so the
        // sum must fail with SQLite's overflow text.
        db->scalar(QStringLiteral("select sum(n) from (select n from t union all select n from t where id = 1)"));
        FAIL() << "a whole sum beyond 64 bits must fail";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("integer overflow"))) << e.description().toStdString();
    }
}

} // namespace
