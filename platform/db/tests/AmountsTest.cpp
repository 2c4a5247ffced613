// Amounts saved and read back digit for digit on every engine, or refused with
// nothing written; sums of amounts exact.
#include "platform/db/BatchInsert.h"
#include "platform/db/Recordset.h"
#include "platform/db/tests/DbTestFixture.h"
#include "platform/errors/Error.h"

using namespace platform::db;
using platform::Error;

namespace {

struct AmountCase {
    const char* written;
    const char* read;   // as the recordset hands it out, or nullptr when refused
    bool sqliteKeeps;   // SQLite holds 15 significant digits
    bool mariaDbKeeps;  // DECIMAL(19,4) holds 15 digits before the point
};

const AmountCase kAmounts[] = {
    {"0.01", "0.0100", true, true},
    {"1500.5", "1500.5000", true, true},
    {"12345678901234.56", "12345678901234.5600", false, true},
    {"999999999999999.99", "999999999999999.9900", false, true},
    // SQLite's largest and smallest with cents, and with four decimals
    {"9999999999999.99", "9999999999999.9900", true, true},
    {"-9999999999999.99", "-9999999999999.9900", true, true},
    {"99999999999.9999", "99999999999.9999", true, true},
    // MariaDB's largest and smallest
    {"999999999999999.9999", "999999999999999.9999", false, true},
    {"-999999999999999.9999", "-999999999999999.9999", false, true},
    {"1000000000000000", "1000000000000000.0000", true, false},
    {"1000000000000000.01", nullptr, false, false},
    // more decimals than the column's four are rounded, half away from zero
    {"1.23456", "1.2346", true, true},
    {"-0.00005", "-0.0001", true, true},
    {"0.00004", "0.0000", true, true},
};

class AmountsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure())
            return;
        db->execute(QStringLiteral("create table Vincite (id counter primary key, Ticket text(30), Importo currency)"));
    }

    bool keeps(const AmountCase& c) const { return GetParam() == Engine::Access ? c.sqliteKeeps : c.mariaDbKeeps; }
    int rows() { return db->scalar(QStringLiteral("select count(*) from Vincite")).toInt(); }

    // What another session reads.
    QVariant stored(const QString& ticket) const
    {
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
        auto rs = db->openRecordset(QStringLiteral("select * from Vincite where id=-1"));
        rs->addNew();
        rs->setValue(QStringLiteral("Ticket"), ticket);
        rs->setValue(QStringLiteral("Importo"), ticket);
        if (keeps(c)) {
            ASSERT_NO_THROW(rs->update());
            EXPECT_EQ(rs->value(QStringLiteral("Importo")), QVariant(QString::fromLatin1(c.read)));
            EXPECT_EQ(stored(ticket), QVariant(QString::fromLatin1(c.read)));
            continue;
        }
        try {
            rs->update();
            ADD_FAILURE() << "the amount must be refused";
        } catch (const Error& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("non si può salvare esattamente")))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("Importo"))) << e.description().toStdString();
        }
        EXPECT_TRUE(rs->editing());
        EXPECT_EQ(rows(), before) << "nothing is written";
    }
}

TEST_P(AmountsTest, AnUpdateToAnAmountTheEngineCannotKeepLeavesTheRowAsItWas)
{
    db->execute(QStringLiteral("insert into Vincite (Ticket, Importo) values ('T1', '1500.5')"));
    auto rs = db->openRecordset(QStringLiteral("select * from Vincite"));
    rs->setValue(QStringLiteral("Importo"), QStringLiteral("1000000000000000.01"));
    EXPECT_THROW(rs->update(), Error);
    EXPECT_EQ(stored(QStringLiteral("T1")), QVariant(QStringLiteral("1500.5000")));
    rs->setValue(QStringLiteral("Importo"), 0.1 + 0.2); // a double counts by its 15 significant digits
    rs->update();
    EXPECT_EQ(stored(QStringLiteral("T1")), QVariant(QStringLiteral("0.3000")));
}

TEST_P(AmountsTest, ABatchWritesAmountsDigitForDigitOrNothing)
{
    QList<QVariantList> kept;
    for (const AmountCase& c : kAmounts)
        if (c.sqliteKeeps && c.mariaDbKeeps)
            kept.append({QString::fromLatin1(c.written), QString::fromLatin1(c.written)});
    kept.append({QStringLiteral("double"), 12345678.9});
    insertRows(*db, QStringLiteral("Vincite"), {QStringLiteral("Ticket"), QStringLiteral("Importo")}, kept);
    for (const AmountCase& c : kAmounts) {
        if (c.sqliteKeeps && c.mariaDbKeeps) {
            EXPECT_EQ(stored(QString::fromLatin1(c.written)), QVariant(QString::fromLatin1(c.read))) << c.written;
        }
    }
    EXPECT_EQ(stored(QStringLiteral("double")), QVariant(QStringLiteral("12345678.9000")));

    const int before = rows();
    const QList<QVariantList> withOneTooLarge = {
        {QStringLiteral("a"), QStringLiteral("1.5")},
        {QStringLiteral("b"), QStringLiteral("1000000000000000.01")},
    };
    EXPECT_THROW(insertRows(*db, QStringLiteral("Vincite"), {QStringLiteral("Ticket"), QStringLiteral("Importo")},
                            withOneTooLarge),
                 Error);
    EXPECT_EQ(rows(), before);
}

struct SumCase {
    const char* name;
    QList<const char*> amounts;
    const char* total;
};

TEST_P(AmountsTest, SumsOfAmountsAreExact)
{
    QList<const char*> cents(1000, "0.01");
    const SumCase cases[] = {
        {"Tenths", {"0.1", "0.2", "0.3"}, "0.6"},
        {"ThousandCents", cents, "10"},
        {"LargeAndSmall", {"9999999999999.99", "0.01", "-0.02"}, "9999999999999.98"},
        {"FourDecimals", {"1234.5678", "-1234.5677", "0.0002"}, "0.0003"},
    };
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.name);
        db->execute(QStringLiteral("delete from Vincite"));
        QList<QVariantList> rows;
        for (const char* a : c.amounts)
            rows.append({QString::fromLatin1(c.name), QString::fromLatin1(a)});
        insertRows(*db, QStringLiteral("Vincite"), {QStringLiteral("Ticket"), QStringLiteral("Importo")}, rows);
        auto rs = db->openRecordset(QStringLiteral("select sum(Importo) as Totale from Vincite"));
        const QVariant total = rs->value(0);
        const QString expected = QString::fromLatin1(c.total);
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
        db->scalar(QStringLiteral("select sum(n) from (select n from t union all select n from t where id = 1)"));
        FAIL() << "a whole sum beyond 64 bits must fail";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("integer overflow"))) << e.description().toStdString();
    }
}

} // namespace
