// Statements whose translation once changed their meaning, run on every engine:
// unbalanced text runs nothing, each TOP of a union limits its own select, an
// index option is kept or refused, never dropped.
#include "platform/db/Recordset.h"
#include "platform/db/Dialect.h"
#include "platform/db/tests/DbTestFixture.h"
#include "platform/errors/Error.h"

using namespace platform::db;
using platform::Error;

namespace {

// Each test starts from fresh tables: T holds a = b = 1..10, U holds a = 101..110 with b = 1..10,
// c is null everywhere, so the a values of T and U never overlap.
class TranslatedStatementsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure())
            return;
        db->execute(QStringLiteral("create table T (a long, b long, c text(10))"));
        db->execute(QStringLiteral("create table U (a long, b long, c text(10))"));
        for (int i = 1; i <= 10; ++i) {
            db->execute(QStringLiteral("insert into T (a, b) values (?, ?)"), {i, i});
            db->execute(QStringLiteral("insert into U (a, b) values (?, ?)"), {100 + i, i});
        }
    }

    // First column of each row as an int, in the engine's row order; a count(*) statement yields a
    // one-element list.
    QList<int> column(const QString& sql)
    {
        QList<int> out;
        for (const QVariantList& r : db->prepare(sql).rows())
            out.append(r.at(0).toInt());
        return out;
    }

    // Zero right after SetUp, since both tables are created without keys.
    int indexCount(const QString& table) { return db->dialect().indexes(*db, table).size(); }
};

TEST_P(TranslatedStatementsTest, UnbalancedParenthesesRunNothing)
{
    // Each text lacks its closing parenthesis: it must throw with the unbalanced-parentheses
    // description, and the index count after each shows no part of it ran.
    for (const char* sql : {"alter table T add constraint pk primary key (a, b", "create index ab on T (a, b",
                            "create unique index ab on T (a, b"}) {
        SCOPED_TRACE(sql);
        try {
            db->execute(QString::fromUtf8(sql));
            ADD_FAILURE() << "an unclosed parenthesis must be an error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("Parentesi non bilanciate"))) << e.what();
        }
        EXPECT_EQ(indexCount(QStringLiteral("T")), 0);
    }
    EXPECT_THROW(db->execute(QStringLiteral("create table V (a long, b long")), Error);
    EXPECT_FALSE(db->dialect().tables(*db).contains(QStringLiteral("V"), Qt::CaseInsensitive));
    // A count of 10 afterwards shows the unclosed delete removed no row of T.
    EXPECT_THROW(db->execute(QStringLiteral("delete * from T where a in (select a from U where b > 1")), Error);
    EXPECT_EQ(column(QStringLiteral("select count(*) from T")), QList<int>{10});
}

TEST_P(TranslatedStatementsTest, EachTopOfAUnionLimitsItsOwnSelect)
{
    EXPECT_EQ(column(QStringLiteral("select top 5 a from T order by a")), (QList<int>{1, 2, 3, 4, 5}));
    // 5 rows of T plus 2 of U, all distinct, give 7; a TOP applied to the whole union would give
    // 5.
    EXPECT_EQ(column(QStringLiteral("select top 5 a from T union select top 2 a from U order by a")).size(), 7);
    EXPECT_EQ(column(QStringLiteral("select top 3 * from T union select top 2 * from U")).size(), 5);
    // T gives 9 and 10, and U's TOP 1 adds one row whichever it picks, so 3.
    EXPECT_EQ(column(QStringLiteral("select a from T where a > 8 union all select top 1 a from U order by a desc")).size(), 3);
    // The subquery's TOP 1 by b descending yields 10, so T contributes a = 10 and U contributes
    // 110.
    EXPECT_EQ(column(QStringLiteral("select top 1 a from T where a = (select top 1 b from U order by b desc) "
                                    "union select a from U where a > 109 order by a")),
              (QList<int>{10, 110}));
}

TEST_P(TranslatedStatementsTest, IgnoreNullKeepsRowsWithNullsOutOfTheUniqueness)
{
    // All ten c values are null, so the index can be built only because ignore null leaves them
    // out; the refused second update leaves 9 nulls.
    db->execute(QStringLiteral("create unique index uc on T (c) with ignore null"));
    EXPECT_EQ(indexCount(QStringLiteral("T")), 1);
    db->execute(QStringLiteral("update T set c = 'x' where a = 1"));
    EXPECT_THROW(db->execute(QStringLiteral("update T set c = 'x' where a = 2")), Error);
    EXPECT_EQ(column(QStringLiteral("select count(*) from T where c is null")), QList<int>{9});
}

TEST_P(TranslatedStatementsTest, DisallowNullIsRefusedNotDropped)
{
    // The option must make the statement fail; a count of 0 shows no index was created without it.
    EXPECT_THROW(db->execute(QStringLiteral("create index ca on T (c) with disallow null")), Error);
    EXPECT_EQ(indexCount(QStringLiteral("T")), 0);
    db->execute(QStringLiteral("create index pa on T (a) with primary"));
    EXPECT_EQ(indexCount(QStringLiteral("T")), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, TranslatedStatementsTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);

} // namespace
